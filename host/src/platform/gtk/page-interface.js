// The host's script interface, added by the host at document start to every page of the asset
// origin. Pages test for window.TarvoHostInterface to tell the desktop shell from a plain browser.
(function (windowLabel) {
  "use strict";
  const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.tarvoHost;
  if (!channel || window.TarvoHostInterface) return;

  const listeners = new Map();

  function asError(reason) {
    if (reason instanceof Error) return reason;
    return new Error(typeof reason === "string" ? reason : String(reason && reason.message || reason));
  }

  // A command name and a JSON object of arguments; resolves the JSON result or rejects with an Error
  // whose message is the host's sentence.
  function invoke(command, args) {
    let message;
    try {
      message = JSON.stringify({ command: String(command), args: args === undefined ? {} : args });
    } catch (error) {
      return Promise.reject(new Error("The arguments cannot be sent to the host."));
    }
    return channel.postMessage(message).then(() => {
      throw new Error(NO_ANSWER);
    }, answerOf);
  }

  // The host answers a call with one text, handed over as the message of a refusal so that it makes
  // no script value for it: "=" and the result's JSON text, or "!" and the host's sentence. Anything
  // else is the engine's own refusal.
  const NO_ANSWER = "The command ended without an answer.";

  function answerOf(reason) {
    const text = reason instanceof Error ? reason.message : "";
    if (text.startsWith("=")) return JSON.parse(text.slice(1));
    if (text.startsWith("!")) throw new Error(text.slice(1));
    throw asError(reason);
  }

  // Large payloads travel as bytes instead of as Base64 or JSON text through invoke: sendBytes hands
  // bytes (or text) to the host and resolves the one-use token a command then carries (for the save
  // of file token `saveToken`, when given); receiveBytes and receiveJson take what a command's answer
  // named by token. Where the program's web process extension gave this page its object, the bytes
  // move through file descriptors (a send as one piece); elsewhere (other frames, or no extension)
  // over the asset origin.
  const BYTES_ADDRESS = "/host-bytes/";
  const pageBytes = window.TarvoPageBytes;

  async function bytesResponse(response) {
    if (!response.ok) throw new Error((await response.text()) || "The bytes could not be transferred.");
    return response;
  }

  async function asUint8Array(body) {
    if (typeof body === "string") return new TextEncoder().encode(body);
    if (body instanceof Uint8Array) return body;
    if (ArrayBuffer.isView(body)) return new Uint8Array(body.buffer, body.byteOffset, body.byteLength);
    if (body instanceof Blob) return new Uint8Array(await body.arrayBuffer());
    return new Uint8Array(body);
  }

  async function sendBytes(body, saveToken) {
    if (!pageBytes) {
      const response = await fetch(BYTES_ADDRESS, { method: "POST", body, cache: "no-store" });
      return (await bytesResponse(response)).text();
    }
    const bytes = await asUint8Array(body);
    const writer = await openPieces(bytes.byteLength, saveToken);
    writer.write(bytes);
    return writer.finish();
  }

  // Where the extension runs, bytes too large to hold twice leave the page in pieces: `open(size,
  // saveToken)` resolves a writer whose `write(bytes)` has the piece in the host's file before it
  // returns (so the page may fill the same buffer again); `digest(produce)` writes the pieces
  // `produce(write)` hands to `write` alike and answers { sha256, crc32, size } of them; `rewrite(offset,
  // bytes)` writes bytes already sent again (a header whose fields are known only once what follows
  // it was written); `finish(size)` resolves the token a command carries once the host has taken
  // every piece (`size`: how many bytes were written, where `open` was given only a bound); and
  // `cancel()` lets the host drop what it took.
  const pieces = pageBytes ? Object.freeze({ open: openPieces }) : null;

  async function openPieces(size, saveToken) {
    const id = await pageBytes.openSend(size, saveToken ? String(saveToken) : "");
    const checks = [];
    const checked = (check) => {
      check.catch(() => {});
      checks.push(check);
    };
    const cancel = () => pageBytes.finishSend(id, false).then(() => {}, () => {});
    return Object.freeze({
      write(bytes) {
        checked(pageBytes.sendPiece(id, bytes));
      },
      digest(produce) {
        const digest = pageBytes.startDigest();
        try {
          produce((bytes) => checked(pageBytes.sendPiece(id, bytes, digest)));
        } catch (error) {
          // The digest is ended all the same, so none is left open.
          pageBytes.finishDigest(digest);
          throw error;
        }
        return pageBytes.finishDigest(digest);
      },
      rewrite(offset, bytes) {
        checked(pageBytes.rewriteSend(id, offset, bytes));
      },
      async finish(written) {
        try {
          await Promise.all(checks);
        } catch (error) {
          await cancel();
          throw asError(error);
        }
        return pageBytes.finishSend(id, true, written);
      },
      cancel,
    });
  }

  async function receiveBuffer(token) {
    if (pageBytes) return pageBytes.receive(String(token));
    const response = await fetch(BYTES_ADDRESS + encodeURIComponent(String(token)), { cache: "no-store" });
    return (await bytesResponse(response)).arrayBuffer();
  }

  async function receiveBytes(token) {
    return new Uint8Array(await receiveBuffer(token));
  }

  async function receiveJson(token) {
    return JSON.parse(new TextDecoder().decode(await receiveBuffer(token)));
  }

  // The SHA-256 of bytes as lowercase hex. The extension reads them where they lie, several times
  // faster than the engine's digest, which copies them first.
  async function sha256(body) {
    const bytes = await asUint8Array(body);
    if (pageBytes) return pageBytes.sha256(bytes);
    const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
    return Array.from(digest, (byte) => byte.toString(16).padStart(2, "0")).join("");
  }

  function unlisten(name, handler) {
    const handlers = listeners.get(name);
    if (handlers) handlers.delete(handler);
  }

  function listen(name, handler) {
    if (typeof handler !== "function") throw new TypeError("A listener must be a function.");
    if (!listeners.has(name)) listeners.set(name, new Set());
    listeners.get(name).add(handler);
    return () => unlisten(name, handler);
  }

  window.addEventListener("tarvo-host-event", (event) => {
    const detail = event.detail || {};
    for (const handler of [...(listeners.get(detail.name) || [])]) {
      try {
        handler({ event: detail.name, payload: detail.payload });
      } catch (error) {
        console.error(error);
      }
    }
  });

  // alert shows its message and returns at once; confirm becomes asynchronous and resolves true only
  // for OK, so every caller awaits it.
  window.alert = (message) => {
    invoke("host:dialog-message", { message: String(message === undefined ? "" : message), kind: "alert" }).catch(() => {});
  };
  window.confirm = (message) =>
    invoke("host:dialog-message", { message: String(message === undefined ? "" : message), kind: "confirm" })
      .then((answer) => answer === true, () => false);

  // Links meant for a new window (target _blank, or Ctrl/Shift held) open in the system's own program.
  function externalAddress(event) {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return null;
    const link = event.target instanceof Element ? event.target.closest("a[href], area[href]") : null;
    if (!link || !link.getAttribute("href")) return null;
    const base = document.querySelector("base[target]");
    const target = link.getAttribute("target") || (base ? base.getAttribute("target") : "");
    if (target !== "_blank" && !event.ctrlKey && !event.shiftKey) return null;
    return /^(https?|mailto|tel):/i.test(link.href) ? link.href : null;
  }

  window.addEventListener("click", (event) => {
    const address = externalAddress(event);
    if (!address) return;
    event.preventDefault();
    invoke("host:open-url", { url: address }).catch((error) => console.error(error));
  });

  const currentWindow = Object.freeze({ label: windowLabel });
  Object.defineProperty(window, "TarvoHostInterface", {
    value: Object.freeze({ invoke, listen, unlisten, sendBytes, receiveBytes, receiveJson, sha256, pieces, currentWindow: () => currentWindow }),
    enumerable: false,
    configurable: false,
    writable: false,
  });
})
