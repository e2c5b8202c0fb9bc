// The export page's script: fetches the job the host stored for this window, lays the slide markup
// out at the job's page size and, in a hidden PDF window, tells the host when the page may be printed;
// in a print window it opens the print dialog and offers to print again.
//
// A print window shows its pictures as they come into view: a deck's photos decoded at once cost
// the window hundreds of megabytes and seconds of work while the editor is still making the PDF
// the print goes from. WebKit's own print (the host's road for page ranges, copies and printers
// that take no PDF) wants every picture, and the host asks for them first (`everyPicture`).
(function () {
  "use strict";

  const MISSING_PAYLOAD = "Missing document print payload.";
  const DEFAULT_PAGE = Object.freeze({ widthMm: 210, heightMm: 297 });
  const PRINT_AGAIN = Object.freeze({ hr: "Ispiši", sl: "Natisni" });
  const HELD_SOURCE = "data-tarvo-held-src";
  // A transparent pixel in a held picture's place, so the window shows neither its alternative text
  // nor a broken picture until it comes into view.
  const HOLDING_PICTURE = "data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7";
  // Pictures within a window's height above or below the view are loaded before they come into it.
  const AHEAD = "100% 0px";

  let started = null;
  let pictureWatch = null;

  // Runs once per page; later calls answer the same promise. Resolves the payload without its markup,
  // or null when the page has none or reported a failure.
  function run() {
    if (!started) started = render();
    return started;
  }

  // The next job of a hidden window that stays loaded between jobs (slide pictures): its markup takes
  // the place of the last job's without a reload, which would parse the page's styles and fonts again.
  function next() {
    letGoOfPictures(document.getElementById("root"));
    started = render();
    return started;
  }

  // A page size in millimetres from the job; a missing, zero or non-numeric side counts as A4 portrait.
  function pageSizeOf(page) {
    const source = page && typeof page === "object" ? page : {};
    return {
      widthMm: sideOf(source.widthMm, DEFAULT_PAGE.widthMm),
      heightMm: sideOf(source.heightMm, DEFAULT_PAGE.heightMm),
    };
  }

  // Every picture of a print window loaded and decoded, once its slides are laid out: what WebKit's
  // own print needs before it paints the pages.
  async function everyPicture() {
    await run();
    if (pictureWatch) pictureWatch.disconnect();
    pictureWatch = null;
    document.querySelectorAll(`img[${HELD_SOURCE}]`).forEach(release);
    await decodedPictures();
  }

  window.TarvoSlidoraPrintPreview = Object.freeze({ run, next, pageSizeOf, everyPicture });

  async function render() {
    const host = window.TarvoHostInterface;
    if (!host) return null;
    const root = document.getElementById("root");
    let payload = null;
    try {
      payload = withMarkupInserted(root, await printJob(host));
      if (payload.nativePdf !== true) showPicturesInView(root);
      const page = pageSizeOf(payload.page);
      document.documentElement.lang = payload.locale ? String(payload.locale) : "en";
      pageStyleElement().textContent = "@page{size:" + page.widthMm + "mm " + page.heightMm + "mm;margin:0}";
      await laidOut();
      if (payload.nativePdf !== true) await animationFrames(2);
      root.getBoundingClientRect();
      if (payload.nativePdf === true) await host.invoke("native_pdf_ready", {});
      else offerPrinting(payload.locale);
      return payload;
    } catch (error) {
      const message = messageOf(error);
      if (!payload || payload.nativePdf === true) {
        await host.invoke("native_pdf_ready", { error: message }).catch(() => null);
      } else {
        root.textContent = message;
      }
      return null;
    }
  }

  // The job's markup goes into the page, and out of the job: a whole deck's markup is tens of
  // megabytes the page would otherwise hold twice for as long as it is open. A print window's
  // pictures are held back before the markup joins the page, so none starts loading.
  function withMarkupInserted(root, job) {
    if (job === null || job === undefined) throw new Error(MISSING_PAYLOAD);
    const html = typeof job.html === "string" ? job.html : "";
    delete job.html;
    if (job.nativePdf === true) {
      root.innerHTML = html;
      return job;
    }
    const template = document.createElement("template");
    template.innerHTML = html;
    for (const image of template.content.querySelectorAll("img[src]")) {
      if (!image.getAttribute("src")) continue;
      image.setAttribute(HELD_SOURCE, image.getAttribute("src"));
      image.setAttribute("src", HOLDING_PICTURE);
    }
    root.replaceChildren(template.content);
    return job;
  }

  function showPicturesInView(root) {
    const held = root.querySelectorAll(`img[${HELD_SOURCE}]`);
    if (held.length === 0) return;
    pictureWatch = new IntersectionObserver((entries, watch) => {
      for (const entry of entries) {
        if (!entry.isIntersecting) continue;
        watch.unobserve(entry.target);
        release(entry.target);
      }
    }, { rootMargin: AHEAD });
    held.forEach((image) => pictureWatch.observe(image));
  }

  function release(image) {
    image.setAttribute("src", image.getAttribute(HELD_SOURCE));
    image.removeAttribute(HELD_SOURCE);
  }

  // Where the host offers the byte road the job comes as bytes: a whole deck's pictures are tens of
  // megabytes of JSON text in an answer.
  async function printJob(host) {
    if (typeof host.receiveJson !== "function") return host.invoke("print_payload", {});
    const answer = await host.invoke("print_payload", { bytesByToken: true });
    return host.receiveJson(answer.payloadToken);
  }

  // One page size rule for the page, whichever job set it last.
  function pageStyleElement() {
    let element = document.getElementById("tarvoPageSize");
    if (!element) {
      element = document.createElement("style");
      element.id = "tarvoPageSize";
      document.head.append(element);
    }
    return element;
  }

  function offerPrinting(locale) {
    const button = document.getElementById("printAgain");
    if (button) {
      button.textContent = PRINT_AGAIN[locale] || "Print";
      button.hidden = false;
      button.addEventListener("click", () => window.print());
    }
    window.print();
  }

  function sideOf(value, fallback) {
    const number = Number(value);
    return Number.isFinite(number) && number !== 0 ? number : fallback;
  }

  // The last job's pictures give up their pixels before its markup goes: the elements may outlive it
  // until this page's next collection, which a page that runs so little script seldom makes, and a
  // deck's decoded photos would pile up in its process meanwhile.
  function letGoOfPictures(root) {
    for (const image of root.querySelectorAll("img")) image.removeAttribute("src");
    root.textContent = "";
  }

  // Fonts loaded, every image decoded (a failed one counts as done) and the load event passed.
  async function laidOut() {
    if (document.fonts && document.fonts.ready) await document.fonts.ready;
    await decodedPictures();
    if (document.readyState !== "complete") {
      await new Promise((resolve) => window.addEventListener("load", resolve, { once: true }));
    }
  }

  function decodedPictures() {
    return Promise.all(Array.from(document.images, (image) => (typeof image.decode === "function" ? image.decode().catch(() => null) : null)));
  }

  function animationFrames(count) {
    return new Promise((resolve) => {
      const step = (left) => (left <= 0 ? resolve() : window.requestAnimationFrame(() => step(left - 1)));
      step(count);
    });
  }

  function messageOf(error) {
    if (error && typeof error.message === "string" && error.message) return error.message;
    return String(error);
  }

  run();
})();
