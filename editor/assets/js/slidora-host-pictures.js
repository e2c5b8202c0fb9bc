// Pictures decoded by the desktop host (TarvoSlidoraHostPictures): handed to its pictures road on the
// asset scheme, decoded there natively, on several cores at once, at the smallest reduction that
// covers the pixels asked for, and fetched back as their pixels (a head of four little-endian 32-bit
// numbers, the pixels' width and height then the picture's, before them). A page outside the desktop
// host, or a drawing (which the host leaves to the engine), is answered null and decodes it itself.
(function () {
  "use strict";

  const HOST_PICTURES = "/host-pictures/";
  const DECODE_HEAD_BYTES = 16;
  const IN_DESKTOP_HOST = window.location.protocol === "tarvo:";

  window.TarvoSlidoraHostPictures = Object.freeze({ begin });

  // One run of decodes (an export, a print): each picture is handed over once.
  function begin() {
    // address -> promise of the host's answer {digest, width, height}, or null where it decodes none
    const held = new Map();
    return { decodedCanvas };

    // The picture at `address` as a canvas of at least `cover` ({width, height}, in its shown pixels)
    // where the picture is that large; null where the host decodes none. A picture the host has let go
    // of since it was handed over is handed over again, once.
    async function decodedCanvas(address, cover, again = true) {
      if (!IN_DESKTOP_HOST || /^data:image\/svg/i.test(address)) return null;
      if (!held.has(address)) held.set(address, handedOver(address));
      const picture = await held.get(address).catch((error) => {
        held.delete(address);
        throw error;
      });
      if (!picture) return null;
      const width = Math.max(1, Math.min(picture.width, Math.ceil(cover.width)));
      const height = Math.max(1, Math.min(picture.height, Math.ceil(cover.height)));
      const response = await fetch(`${HOST_PICTURES}${picture.digest}/${width}x${height}`, { cache: "no-store" });
      if (response.status === 404 && again) {
        held.delete(address);
        return decodedCanvas(address, cover, false);
      }
      if (!response.ok) throw new Error(await response.text());
      return canvasOfPixels(await response.arrayBuffer());
    }
  }

  async function handedOver(address) {
    const bytes = bytesOf(address);
    if (!bytes) return null;
    const response = await fetch(HOST_PICTURES, { method: "POST", body: bytes, cache: "no-store" });
    if (response.status === 415) return null;
    if (!response.ok) throw new Error(await response.text());
    const [digest, width, height] = (await response.text()).split(" ");
    return { digest, width: Number(width), height: Number(height) };
  }

  // The bytes of a Base64 data address, as the bytes themselves (WebKitGTK ends the program when the
  // host reads a posted Blob's body, and the page's content policy lets it fetch no data address);
  // null for any other address, which the engine decodes.
  function bytesOf(address) {
    const comma = address.indexOf(",");
    if (!/^data:[^,]*;base64$/i.test(address.slice(0, comma))) return null;
    const text = atob(address.slice(comma + 1));
    const bytes = new Uint8Array(text.length);
    for (let index = 0; index < text.length; index += 1) bytes[index] = text.charCodeAt(index);
    return bytes;
  }

  function canvasOfPixels(buffer) {
    const head = new DataView(buffer, 0, DECODE_HEAD_BYTES);
    const width = head.getUint32(0, true);
    const height = head.getUint32(4, true);
    const canvas = document.createElement("canvas");
    canvas.width = width;
    canvas.height = height;
    canvas.getContext("2d").putImageData(new ImageData(new Uint8ClampedArray(buffer, DECODE_HEAD_BYTES, width * height * 4), width, height), 0, 0);
    return canvas;
  }
})();
