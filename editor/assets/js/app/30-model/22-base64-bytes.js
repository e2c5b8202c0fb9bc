// Base64 read from bytes, as a medium lies in an opened archive: decoded without first making it a
// text, which for a deck of media would be a hundred megabytes of strings held at once.

const BASE64_DIGITS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const BASE64_VALUE_OF_BYTE = (() => {
  const values = new Int16Array(256).fill(-1);
  for (let index = 0; index < BASE64_DIGITS.length; index += 1) values[BASE64_DIGITS.charCodeAt(index)] = index;
  return values;
})();
const BASE64_PAD = 0x3d;

// The bytes of Base64 written in `source` (bytes) the one plain way: groups of four digits, the last
// padded with "=". Anything else (white space, a missing pad, a stray character) answers null and is
// left to the text decoders, which know every form a page accepts.
function plainBase64Bytes(source) {
  const length = source.length;
  if (length % 4) return null;
  const padding = length && source[length - 1] === BASE64_PAD ? (source[length - 2] === BASE64_PAD ? 2 : 1) : 0;
  const bytes = new Uint8Array((length / 4) * 3 - padding);
  const values = BASE64_VALUE_OF_BYTE;
  const whole = padding ? length - 4 : length;
  let out = 0;
  for (let at = 0; at < whole; at += 4) {
    const a = values[source[at]];
    const b = values[source[at + 1]];
    const c = values[source[at + 2]];
    const d = values[source[at + 3]];
    if ((a | b | c | d) < 0) return null;
    const group = (a << 18) | (b << 12) | (c << 6) | d;
    bytes[out] = group >> 16;
    bytes[out + 1] = (group >> 8) & 0xff;
    bytes[out + 2] = group & 0xff;
    out += 3;
  }
  if (!padding) return bytes;
  const a = values[source[whole]];
  const b = values[source[whole + 1]];
  const c = padding === 1 ? values[source[whole + 2]] : 0;
  if ((a | b | c) < 0) return null;
  const group = (a << 18) | (b << 12) | (c << 6);
  bytes[out] = group >> 16;
  if (padding === 1) bytes[out + 1] = (group >> 8) & 0xff;
  return bytes;
}

// Whether two byte ranges hold the same bytes.
function sameBytes(first, second) {
  if (first === second) return true;
  if (first.length !== second.length) return false;
  for (let index = 0; index < first.length; index += 1) {
    if (first[index] !== second[index]) return false;
  }
  return true;
}
