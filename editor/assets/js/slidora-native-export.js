// Export through the native host (TarvoSlidoraNativeExport): the editor mounts the presentation
// runtime off screen, lets it lay out one slide after the other and copies each slide's stage as
// static HTML. The host prints that HTML to PDF (parts of several slides, merged here), shows it all
// in a print window, or turns each slide into a picture (one file, or a ZIP of numbered pictures).
// What goes to paper is the slide's printed copy (TarvoSlidoraPrintedCopy). Defined only in the
// desktop shell, where the host's command function exists.
(function () {
  "use strict";

  const host = window.TarvoHostInterface;
  if (!host) return;

  const DEFAULT_WIDTH = 1280;
  const DEFAULT_HEIGHT = 720;
  const MIN_SIDE = 72;
  const MAX_SIDE = 7680;
  const MM_PER_PX = 25.4 / 96;
  const NO_SLIDES = "There are no slides to export.";
  const NO_STAGE = "Could not render a presentation slide.";
  const ARCHIVE_TOO_LARGE = "The image archive exceeds 250 MB.";
  const ARCHIVE_LIMIT = 262144000;
  const IMAGE_NAME_LIMIT = 100;
  const RGB_ONLY = "This edition supports RGB PDF export at slide size.";
  const RUNTIME_OPTIONS = Object.freeze({ respectViewerSizing: false, customVideoPlayer: false });
  const SVG_NS = "http://www.w3.org/2000/svg";
  // A PDF part holds slides of one page size while its markup and the pixels of its distinct
  // pictures stay within these (the hidden view decodes every picture of its part at once).
  const PART_TEXT_LIMIT = 24 * 1024 * 1024;
  const PART_PIXEL_LIMIT = 48e6;
  const PART_SLIDE_LIMIT = 100;
  // Slide pictures painted at once: at most this many slides (a taller view and its painting cost
  // memory faster than they save time) and output pixels (the host's limit for one painting).
  const BATCH_SLIDE_LIMIT = 6;
  const BATCH_PIXEL_LIMIT = 16777216;
  // Batches asked of the host at once: the host paints two at a time, each in a view of its own, and
  // two more wait ready, so a view that is done takes the next while the host encodes what it painted
  // and this page takes those pictures in.
  const BATCHES_WITH_HOST = 4;
  // A PNG data address in a slide's escaped markup, which may be a JPEG's stand-in.
  const PNG_ADDRESS = /data:image\/png;base64,[A-Za-z0-9+/=]+/g;
  // Picture data addresses at least this long go through the runtime as blob addresses.
  const BLOB_FROM_LENGTH = 4096;
  // What a shown picture carries for the pictures' pipeline, of no use where the slide is painted.
  const PICTURE_BOOKKEEPING = Object.freeze(["data-tarvo-original-src", "data-tarvo-raster-fx-key", "data-tarvo-raster-fx-pending"]);
  // A picture that may be animated goes as its first frame.
  const GIF_ADDRESS = /^data:image\/gif[;,]/i;

  window.TarvoSlidoraNativeExport = Object.freeze({
    prepare,
    renderSlides,
    snapshots,
    pdf,
    print,
    image,
  });

  // A deep copy of the document that shows every slide in its final, still state: no transitions,
  // animations, timers, automatic advance or playing media, and no navigation or start screen.
  function prepare(project) {
    const copy = deepCopy(project);
    const settings = isRecord(copy.settings) ? copy.settings : (copy.settings = {});
    settings.loop = false;
    settings.navigation = { ...recordOrEmpty(settings.navigation), show: false, keyboard: false, hideCursor: false };
    settings.startup = {
      ...recordOrEmpty(settings.startup),
      showLoading: false,
      showStartScreen: false,
      autoFullscreen: false,
      endBehavior: "stay",
    };
    const pages = [copy.master, ...arrayOrEmpty(copy.masterPages), ...arrayOrEmpty(copy.slides)];
    for (const page of pages) {
      if (!isRecord(page)) continue;
      for (const object of [...arrayOrEmpty(page.objects), ...arrayOrEmpty(page.topObjects)]) stillObject(object);
      page.transition = { type: "none" };
      page.animationSequence = [];
      page.autoAdvance = 0;
      page.timers = [];
      page.events = { enter: [], leave: [] };
    }
    return copy;
  }

  // The export size in CSS pixels: the document's size read as numbers (1280 × 720 where a side is
  // missing, zero or not a number), kept to 72..7680 and rounded.
  function exportSize(project) {
    const settings = isRecord(project) && isRecord(project.settings) ? project.settings : {};
    return { width: sideOf(settings.width, DEFAULT_WIDTH), height: sideOf(settings.height, DEFAULT_HEIGHT) };
  }

  // One `RenderedSlide` at a time, on one runtime mounted off screen; the next slide is laid out only
  // when the consumer asks for it. The mount and its element go however the run ends. With `copies`
  // (an export's printed copies) each slide is in its printed form, with the keys of its JPEG
  // stand-ins and the pixels of its pictures.
  async function* renderSlides(project, slideId = null, copies = null) {
    const prepared = prepare(project);
    const addresses = await pictureAddresses(prepared);
    try {
      for await (const slide of laidOutSlides(prepared, slideId, copies, addresses)) yield { ...slide, html: addresses.restore(slide.html) };
    } finally {
      addresses.revoke();
    }
  }

  // The slides of the prepared copy as renderSlides gives them, but with their pictures named by the
  // blob addresses of `addresses`, which the caller revokes. With `pictureScale` (output pixels per
  // page pixel) each picture is made at the pixels the output shows it at, so the view that paints
  // the slide decodes no photo whole.
  async function* laidOutSlides(prepared, slideId, copies, addresses, pictureScale = 0) {
    const { width, height } = exportSize(prepared);
    const page = { widthMm: width * MM_PER_PX, heightMm: height * MM_PER_PX };
    const locale = document.documentElement.lang || "";
    const slides = arrayOrEmpty(prepared.slides).filter((slide) => isRecord(slide) && (slideId === null || slide.id === slideId));
    if (slides.length === 0) return;
    const holder = document.createElement("div");
    holder.style.cssText = `position:fixed;left:-100000px;top:0;width:${width}px;height:${height}px;pointer-events:none`;
    document.body.appendChild(holder);
    let controller = null;
    try {
      controller = runtime().mount(holder, prepared, { ...RUNTIME_OPTIONS, pictureScale });
      for (const slide of slides) {
        controller.goToSlide(slide.id);
        if (typeof controller.refreshLayout === "function") controller.refreshLayout();
        await settled(holder);
        const stage = holder.querySelector(".tarvo-runtime-stage");
        if (!stage) throw new Error(NO_STAGE);
        const { section, pairs } = wrapStage(stage, width, height);
        const printed = copies ? await copies.printable(section, stage, pairs, (address) => addresses.get(address) || address) : null;
        yield { page: { ...page }, html: section.outerHTML, locale, width, height, slide, ...(printed || {}) };
      }
    } finally {
      if (controller && typeof controller.destroy === "function") controller.destroy();
      holder.remove();
    }
  }

  // The pictures of the prepared copy go through the runtime as short blob addresses instead of
  // data addresses of megabytes, which the engine would parse, load, copy and write out again for
  // every slide; markup for a page that is printed gets the data addresses back, while the picture
  // export's hidden view loads the blob addresses from this page as they are. A picture the editor's
  // media store holds takes the store's address, so its bytes are neither decoded nor held again; only
  // the others are made here. Answers the blob addresses with their data addresses, `restore` for
  // markup and `revoke` (of the addresses made here) for the end of the run. An animated GIF goes as
  // its first frame, so every output shows the same still whenever it is painted.
  async function pictureAddresses(prepared) {
    const byData = new Map();
    const byBlob = new Map();
    const made = [];
    // The pictures' pipeline makes the slides' pictures at their size from these Blobs.
    const lent = new Map();
    const pages = [prepared.master, ...arrayOrEmpty(prepared.masterPages), ...arrayOrEmpty(prepared.slides)];
    for (const page of pages) {
      if (!isRecord(page)) continue;
      for (const object of [...arrayOrEmpty(page.objects), ...arrayOrEmpty(page.topObjects)]) {
        const source = window.TarvoObjectKinds.kindCan(object, "isPicture") && isRecord(object.content) ? object.content.src : "";
        if (typeof source !== "string" || !source.startsWith("data:")) continue;
        if (source.length < BLOB_FROM_LENGTH && !GIF_ADDRESS.test(source)) continue;
        if (!byData.has(source)) {
          const still = GIF_ADDRESS.test(source) ? await firstFrame(source).catch(() => null) : null;
          let blob = still ? undefined : mediaStore().objectAddressOf(source);
          if (blob === undefined) {
            const bytes = still || dataBlob(source);
            made.push((blob = URL.createObjectURL(bytes)));
            lent.set(blob, bytes);
          }
          byData.set(source, blob);
          byBlob.set(blob, still ? await dataAddressOf(still) : source);
        }
        object.content = { ...object.content, src: byData.get(source) };
      }
    }
    // The pictures made at the size a slide shows them stay alive while the slides' markup is out.
    const endLoan = imagePipeline().lendPictures(lent);
    const releaseResults = imagePipeline().holdRasterResults();
    return {
      get: (blob) => byBlob.get(blob),
      restore(html) {
        let text = html;
        for (const [blob, source] of byBlob) if (text.includes(blob)) text = text.split(blob).join(source);
        return text;
      },
      revoke() {
        endLoan();
        releaseResults();
        for (const blob of made) URL.revokeObjectURL(blob);
      },
    };
  }

  // A picture's first frame as a PNG. A bitmap made from the file holds its first frame; the image
  // element's decode() is no road here, as WebKit settles it for a moving picture only when the
  // animation next moves on, which an image shown before and now on a long frame may not do for minutes.
  async function firstFrame(address) {
    const bitmap = await createImageBitmap(dataBlob(address));
    const canvas = document.createElement("canvas");
    canvas.width = bitmap.width;
    canvas.height = bitmap.height;
    canvas.getContext("2d").drawImage(bitmap, 0, 0);
    bitmap.close();
    return new Promise((resolve, reject) => canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error(NO_STAGE))), "image/png"));
  }

  function dataAddressOf(blob) {
    return new Promise((resolve, reject) => {
      const reader = new FileReader();
      reader.onload = () => resolve(reader.result);
      reader.onerror = () => reject(reader.error);
      reader.readAsDataURL(blob);
    });
  }

  function dataBlob(address) {
    const comma = address.indexOf(",");
    const header = address.slice(5, comma);
    const type = header.split(";")[0] || "application/octet-stream";
    const body = address.slice(comma + 1);
    const bytes = /;base64$/i.test(header) ? platform().base64Bytes(body) : new TextEncoder().encode(decodeURIComponent(body));
    return new Blob([bytes], { type });
  }

  // Every slide's HTML (in its printed form with `copies`), collected before anything goes to the host.
  async function snapshots(project, copies = null) {
    const rendered = [];
    for await (const slide of renderSlides(project, null, copies)) rendered.push({ page: slide.page, html: slide.html, locale: slide.locale });
    if (rendered.length === 0) throw new Error(NO_SLIDES);
    return rendered;
  }

  // The whole document as one PDF written where the user chooses: parts of several slides from the
  // host, merged in slide order, so a large deck's HTML is never held all together. A document
  // printed as one part without JPEG stand-ins is written as the host printed it.
  async function pdf(project, title, spec = {}) {
    const options = isRecord(spec) ? spec : {};
    const printMarks = options.profile === "print" && (options.includeBleed === true || options.cropMarks === true);
    if (options.colorMode === "cmyk" || printMarks) throw new Error(RGB_ONLY);
    const target = await host.invoke("pick_save", { kind: "pdf", title: String(title ?? ""), language: window.TarvoI18n.locale });
    if (!target) return { canceled: true };
    const copies = printedCopy().begin({ standIns: true });
    const bytes = await mergedPdf(printedParts(renderSlides(project, null, copies)), copies);
    if (!bytes) throw new Error(NO_SLIDES);
    await writeBytes(target.token, bytes);
    return { canceled: false, path: target.path, name: lastSegment(target.path) };
  }

  // Opens the host's print window with every slide, one a page at the first slide's size. Where the
  // host takes bytes, the PDF of the same slides follows, made as the export makes it (WebKit's own
  // print writes every picture as raw pixels), while the window lays its slides out; the host prints
  // from it once the user accepts the print dialog.
  async function print(project) {
    if (!bytesRoad()) {
      const parts = await snapshots(project, printedCopy().begin());
      await host.invoke("start_print", { payload: { ...parts[0], html: parts.map((part) => part.html).join("") } });
      return { success: true, canceled: false };
    }
    const copies = printedCopy().begin({ standIns: true });
    const { job, slides } = await printJob(project, copies);
    // The window opens first: it loads and lays its slides out while the PDF is made, and the host's
    // print of a part would hold its opening back.
    const opened = await host.invoke("start_print", { payload: null, payloadToken: await sentJob(job), pdfFollows: true });
    followWithPdf(opened.window, mergedPdf(printedParts(slides), copies));
    return { success: true, canceled: false };
  }

  // The print job as the pieces of its JSON text's bytes, written slide by slide as each is laid out,
  // with every stand-in back to its picture: a deck's markup (tens of megabytes of pictures) is held
  // once, as the bytes that go, and each picture once however many slides show it. Beside it, the
  // slides as the PDF prints them, with their stand-ins.
  async function printJob(project, copies) {
    const encoder = new TextEncoder();
    const pictures = new Map();
    const pieces = [];
    const slides = [];
    for await (const slide of renderSlides(project, null, copies)) {
      pieces.push(...jobPieces(slide.html, copies, encoder, pictures));
      slides.push({ page: slide.page, html: slide.html, locale: slide.locale, pixels: slide.pixels, standIns: slide.standIns });
    }
    if (slides.length === 0) throw new Error(NO_SLIDES);
    const frame = JSON.stringify({ page: slides[0].page, locale: slides[0].locale, html: "" });
    const ending = '"}';
    return { job: [encoder.encode(frame.slice(0, -ending.length)), ...pieces, encoder.encode(ending)], slides };
  }

  // A slide's markup as pieces of the job's text: escaped while its JPEGs are stand-ins of a few
  // characters (a picture's data address needs no escape), each stand-in then giving way to its
  // picture's bytes, encoded once into `pictures` for the whole job.
  function jobPieces(html, copies, encoder, pictures) {
    const text = JSON.stringify(asciiMarkup(html)).slice(1, -1);
    const pieces = [];
    let from = 0;
    for (const match of text.matchAll(PNG_ADDRESS)) {
      const source = copies.sourceOfStandIn(match[0]);
      if (source === undefined) continue;
      if (!pictures.has(source)) pictures.set(source, encoder.encode(source));
      pieces.push(encoder.encode(text.slice(from, match.index)), pictures.get(source));
      from = match.index + match[0].length;
    }
    pieces.push(encoder.encode(text.slice(from)));
    return pieces.filter((piece) => piece.length > 0);
  }

  // The job leaves in its pieces where the host takes bytes that way, never joined into a second copy.
  async function sentJob(pieces) {
    if (!host.pieces) return host.sendBytes(platform().joinedBytes(pieces));
    const writer = await host.pieces.open(pieces.reduce((sum, piece) => sum + piece.length, 0));
    for (const piece of pieces) writer.write(piece);
    return writer.finish();
  }

  // Markup whose every character past ASCII is a character reference: the print window reads an
  // ASCII text as one byte a character, where a single letter such as "č" in a deck's tens of
  // megabytes would make the engine hold the job's text and its markup at two bytes a character.
  // The slides' markup has no style or script element, where a reference would stay as written.
  function asciiMarkup(html) {
    return html.replace(/[^\x00-\x7f]/gu, (character) => `&#${character.codePointAt(0)};`);
  }

  // The print window's PDF for the host. Should it fail, the host is told why and the window prints
  // through the web view instead; a window closed meanwhile wants neither.
  async function followWithPdf(printWindow, made) {
    try {
      const bytes = await made;
      await host.invoke("print_pdf", { window: printWindow, bytesToken: await host.sendBytes(bytes) });
    } catch (error) {
      await host.invoke("print_pdf", { window: printWindow, error: platform().errorText(error) }).catch(() => null);
    }
  }

  // The parts printed by the host and merged in slide order; null without parts. One part is with the
  // host at a time (a second at once costs a second hidden web process); while it prints, the page
  // lays out the next part's slides and merges the part before.
  async function mergedPdf(parts, copies) {
    const merge = partMerger();
    let printing = null;
    for await (const part of parts) {
      const printed = printing && (await printing);
      printing = printedPart(part, copies);
      // Awaited with the next part; should the merge fail first, this part's failure is nobody's to report.
      printing.catch(() => null);
      if (printed) await merge.add(printed);
    }
    if (printing) await merge.add(await printing);
    return merge.result();
  }

  // Pictures of the slides written where the user chooses: the slide `slideId` as one file, or with
  // `slideId` null every slide, as a ZIP of stored pictures when the document has more than one.
  // Consecutive slides go to the host together, painted at once; while the host encodes them, it
  // paints the next ones, and the page lays out the ones after.
  async function image(project, slideId = null, format = "png", title = "", spec = {}) {
    const options = isRecord(spec) ? spec : {};
    const percent = options.percent === undefined ? 100 : options.percent;
    const quality = options.quality === undefined ? 92 : options.quality;
    const slideCount = isRecord(project) ? arrayOrEmpty(project.slides).length : 0;
    const all = slideId === null && slideCount > 1;
    const target = await host.invoke("pick_save", { kind: all ? "zip" : String(format), title: String(title ?? ""), language: window.TarvoI18n.locale });
    if (!target) return { canceled: true };
    const digits = Math.max(2, String(slideCount).length);
    const entries = [];
    let single = null;
    let total = 0;
    let count = 0;
    const add = ({ slides, pictures }) => {
      slides.forEach((slide, index) => {
        count += 1;
        if (!all) {
          single = pictures[index];
          return;
        }
        const bytes = pictures[index];
        total += bytes.length;
        if (total > ARCHIVE_LIMIT) throw new Error(ARCHIVE_TOO_LARGE);
        entries.push({ name: archiveImageName(count, digits, slide.name, format), data: bytes });
      });
    };
    // The hidden view loads the pictures by their blob addresses from this page, so a photo crosses
    // as its bytes, once, and only when a slide shows it; the addresses go once every batch is painted.
    const prepared = prepare(project);
    const addresses = await pictureAddresses(prepared);
    const asked = [];
    try {
      for await (const batch of pictureBatches(laidOutSlides(prepared, slideId, null, addresses, percent / 100), all ? slideCount : 1, percent)) {
        if (asked.length >= BATCHES_WITH_HOST) add(await asked.shift());
        const painting = paintedPictures(batch, { width: batch.width, height: batch.height, percent, format, quality, count: batch.slides.length })
          .then((pictures) => ({ slides: batch.slides, pictures }));
        // Awaited in its turn; should one asked before fail first, this one's failure is nobody's to report.
        painting.catch(() => null);
        asked.push(painting);
      }
      while (asked.length > 0) add(await asked.shift());
    } finally {
      await Promise.allSettled(asked);
      addresses.revoke();
    }
    if (count === 0) throw new Error(NO_SLIDES);
    await writeBytes(target.token, all ? packageCore().buildStored(entries) : single);
    return { canceled: false, path: target.path, count };
  }

  // ---- helpers

  // One batch's pictures from the host, as bytes. Where the host offers the byte road, the markup goes
  // as posted bytes and the pictures come back as bytes, without JSON and Base64 copies of megabytes of
  // photos and pictures; otherwise they come as Base64 texts.
  async function paintedPictures(batch, request) {
    if (!bytesRoad()) {
      const pictures = await host.invoke("export_slide_images", { ...request, html: batch.html.join("") });
      return pictures.map((picture) => platform().base64Bytes(picture));
    }
    const htmlToken = await host.sendBytes(batch.html.join(""));
    const answer = await host.invoke("export_slide_images", { ...request, html: "", htmlToken, bytesByToken: true });
    const bytes = await host.receiveBytes(answer.bytesToken);
    let offset = 0;
    return answer.sizes.map((size) => bytes.subarray(offset, (offset += size)));
  }

  // The rendered slides gathered into batches the host paints at once: as many slides as fit in one
  // painting (within BATCH_SLIDE_LIMIT and PART_TEXT_LIMIT), of `expected` slides in batches of even
  // size; one slide a batch where a slide's output height is no whole number of pixels.
  async function* pictureBatches(slides, expected, percent) {
    let batch = null;
    let size = 0;
    for await (const slide of slides) {
      if (size === 0) {
        const output = Math.round((slide.width * percent) / 100) * Math.round((slide.height * percent) / 100);
        const fitting = (slide.height * percent) % 100 === 0 ? Math.floor(BATCH_PIXEL_LIMIT / Math.max(1, output)) : 1;
        const most = Math.max(1, Math.min(BATCH_SLIDE_LIMIT, fitting));
        size = Math.ceil(expected / Math.max(1, Math.ceil(expected / most)));
      }
      if (batch && (batch.slides.length >= size || batch.length + slide.html.length > PART_TEXT_LIMIT)) {
        yield batch;
        batch = null;
      }
      if (!batch) batch = { width: slide.width, height: slide.height, html: [], length: 0, slides: [] };
      batch.html.push(slide.html);
      batch.length += slide.html.length;
      batch.slides.push(slide.slide);
    }
    if (batch) yield batch;
  }

  // The rendered slides gathered into parts: slides of one page size, within the part limits.
  async function* printedParts(slides) {
    let part = null;
    for await (const slide of slides) {
      const pixels = new Map([...(part ? part.pixels : []), ...slide.pixels]);
      const fits = part && part.page.widthMm === slide.page.widthMm && part.page.heightMm === slide.page.heightMm
        && part.pages < PART_SLIDE_LIMIT && part.length + slide.html.length <= PART_TEXT_LIMIT
        && [...pixels.values()].reduce((sum, count) => sum + count, 0) <= PART_PIXEL_LIMIT;
      if (part && !fits) {
        yield partOf(part);
        part = null;
      }
      if (!part) part = { page: slide.page, locale: slide.locale, html: [], length: 0, pages: 0, pixels: new Map(), standIns: new Set() };
      part.html.push(slide.html);
      part.length += slide.html.length;
      part.pages += 1;
      for (const [key, count] of slide.pixels) part.pixels.set(key, count);
      for (const key of slide.standIns) part.standIns.add(key);
    }
    if (part) yield partOf(part);
  }

  function partOf(part) {
    return { page: part.page, html: part.html.join(""), locale: part.locale, pages: part.pages, standIns: part.standIns };
  }

  // One part's PDF, its JPEG stand-ins replaced by the JPEGs. Should the printer have drawn a
  // stand-in some other way than as a picture of its own, the part is printed again with the
  // pictures themselves, so no stand-in colour reaches the file.
  async function printedPart(part, copies) {
    const payload = { page: part.page, html: part.html, locale: part.locale, pages: part.pages };
    const bytes = await hostPdf(payload);
    if (part.standIns.size === 0) return { bytes, pages: part.pages };
    const loaded = await loadPdf(bytes);
    const found = await jpegStandIns().restore(loaded, copies.standIns);
    if ([...part.standIns].every((key) => found.has(key))) return { loaded, pages: part.pages };
    return { bytes: await hostPdf({ ...payload, html: copies.withoutStandIns(part.html) }), pages: part.pages };
  }

  // A part's PDF from the host. Where the host offers the byte road, the part goes as posted JSON
  // text and its PDF comes back as bytes, without the JSON and Base64 copies of megabytes of pictures.
  async function hostPdf(payload) {
    if (!bytesRoad()) return platform().base64Bytes(await host.invoke("export_pdf_part", { payload }));
    const payloadToken = await host.sendBytes(JSON.stringify(payload));
    const answer = await host.invoke("export_pdf_part", { payload: null, payloadToken, bytesByToken: true });
    return host.receiveBytes(answer.bytesToken);
  }

  // A part is read whole at once (no pauses between its objects), and the metadata that loading would
  // write into it is left out.
  function loadPdf(bytes) {
    const { PDFDocument, ParseSpeeds } = window.PDFLib;
    return PDFDocument.load(bytes, { parseSpeed: ParseSpeeds.Fastest, updateMetadata: false });
  }

  // Collects the parts in order: the first one stays as it is until a second arrives, then every
  // part's pages (as many as it has slides) are copied into one document.
  function partMerger() {
    let first = null;
    let merged = null;
    const append = async (part) => {
      const loaded = part.loaded || (await loadPdf(part.bytes));
      const count = Math.min(part.pages, loaded.getPageCount());
      for (const page of await merged.copyPages(loaded, Array.from({ length: count }, (_, index) => index))) merged.addPage(page);
    };
    return {
      async add(part) {
        if (!first && !merged) {
          first = part;
          return;
        }
        if (!merged) {
          merged = await window.PDFLib.PDFDocument.create();
          await append(first);
          first = null;
        }
        await append(part);
      },
      // A picture that several parts show is held once in the file.
      async result() {
        const whole = merged || (first && first.loaded);
        if (!whole) return first ? first.bytes : null;
        await sharedImages().share(whole);
        return whole.save();
      },
    };
  }

  // The merged file goes as bytes where the host offers it: no Base64 copy of it in the page.
  function writeBytes(token, bytes) {
    if (!bytesRoad()) return host.invoke("write_project", { token, bytesBase64: platform().bytesBase64(bytes) });
    return host.sendBytes(bytes, token).then((bytesToken) => host.invoke("write_project", { token, bytesBase64: "", bytesToken }));
  }

  function bytesRoad() {
    return typeof host.sendBytes === "function" && typeof host.receiveBytes === "function";
  }

  // "NN - name.ext": the position padded to `digits`, and the slide's name made safe for a file.
  function archiveImageName(position, digits, name, format) {
    const cleaned = (typeof name === "string" ? name : "").replace(/[\u0000-\u001f"<>:/\\|?*]/g, "_").trim() || "Slide";
    return `${String(position).padStart(digits, "0")} - ${Array.from(cleaned).slice(0, IMAGE_NAME_LIMIT).join("")}.${format}`;
  }

  function stillObject(object) {
    if (!isRecord(object)) return;
    object.animation = { enter: { type: "none" }, exit: { type: "none" } };
    if (window.TarvoObjectKinds.kindCan(object, "playsMedia")) object.content = { ...recordOrEmpty(object.content), autoplay: false };
  }

  // Fonts ready, adjusted pictures finished and every picture loaded, so its size is known (a failed
  // one counts as done). Pictures are not decoded here: the copy is drawn elsewhere, and decoding
  // every photo of a deck in this page took longer than printing it.
  async function settled(holder) {
    if (document.fonts && document.fonts.ready) await document.fonts.ready;
    const pipeline = imagePipeline();
    if (pipeline) await pipeline.whenRasterSettled();
    await Promise.all(Array.from(holder.querySelectorAll("img"), loaded));
  }

  function loaded(image) {
    if (image.complete) return null;
    return new Promise((resolve) => {
      image.addEventListener("load", resolve, { once: true });
      image.addEventListener("error", resolve, { once: true });
    });
  }

  // The stage copied into a section of the export size. Embedded pages, scripts and media cannot be
  // printed: they go, except that a video with a poster leaves the poster as a still picture. The
  // picture filters the stage refers to live in the editor page, so they travel inside the section. A
  // picture's untouched source, kept beside the one it shows for later adjustments, and the key of
  // what it shows would only add to the bytes the host has to carry and parse. Answers the section
  // and, for its printed form, the pictures and filtered elements of the stage beside their copies.
  function wrapStage(stage, width, height) {
    const section = document.createElement("section");
    section.className = "tarvo-native-slide tarvo-runtime";
    section.style.width = `${width}px`;
    section.style.height = `${height}px`;
    const copy = stage.cloneNode(true);
    const live = stage.querySelectorAll("*");
    const pairs = [];
    copy.querySelectorAll("*").forEach((copied, index) => {
      if (copied.localName === "img" || copied.style.filter) pairs.push([live[index], copied]);
    });
    Object.assign(copy.style, { transform: "none", margin: "0", left: "0", top: "0" });
    for (const image of copy.querySelectorAll("img")) PICTURE_BOOKKEEPING.forEach((name) => image.removeAttribute(name));
    for (const element of copy.querySelectorAll("iframe, script, audio, video")) {
      const poster = element.localName === "video" ? element.getAttribute("poster") : "";
      if (!poster) {
        // A film without a poster and a sound leave nothing, not the player's box and bar around them.
        const media = element.localName === "audio" || element.localName === "video";
        (media && element.closest(".tarvo-runtime-object") || element).remove();
        continue;
      }
      const still = document.createElement("img");
      still.setAttribute("src", poster);
      still.setAttribute("alt", "");
      const style = element.getAttribute("style");
      if (style) still.setAttribute("style", style);
      element.replaceWith(still);
    }
    const filters = imagePipeline()
      ? imagePipeline().filtersReferencedBy(stage)
      : [];
    if (filters.length > 0) section.appendChild(filterHolder(filters));
    section.appendChild(copy);
    return { section, pairs };
  }

  function filterHolder(filters) {
    const svg = document.createElementNS(SVG_NS, "svg");
    svg.setAttribute("width", "0");
    svg.setAttribute("height", "0");
    svg.setAttribute("aria-hidden", "true");
    svg.setAttribute("style", "position:absolute;width:0;height:0;overflow:hidden");
    const defs = document.createElementNS(SVG_NS, "defs");
    for (const filter of filters) defs.appendChild(filter.cloneNode(true));
    svg.appendChild(defs);
    return svg;
  }

  function sideOf(value, fallback) {
    const number = Number(value);
    const side = Number.isFinite(number) && number !== 0 ? number : fallback;
    return Math.round(Math.min(MAX_SIDE, Math.max(MIN_SIDE, side)));
  }

  // The document's copy shares its long texts (pictures, films) with the document: they never change,
  // and a copy of each would cost as much memory as the deck itself.
  function deepCopy(value) {
    return window.TarvoPresentationCore.clone(value);
  }

  function lastSegment(path) {
    const text = String(path ?? "");
    return text.slice(Math.max(text.lastIndexOf("/"), text.lastIndexOf("\\")) + 1);
  }

  function runtime() {
    const module = window.TarvoPresentationRuntime;
    if (!module) throw new Error(NO_STAGE);
    return module;
  }

  function platform() {
    return window.TarvoOfficePlatform;
  }

  function mediaStore() {
    return window.TarvoSlidoraMediaStore;
  }

  function printedCopy() {
    return window.TarvoSlidoraPrintedCopy;
  }

  function jpegStandIns() {
    return window.TarvoSlidoraJpegStandIns;
  }

  function sharedImages() {
    return window.TarvoSlidoraPdfSharedImages;
  }

  function packageCore() {
    const module = window.TarvoPackageCore;
    if (!module) throw new Error("TarvoPackageCore is not loaded.");
    return module;
  }

  function imagePipeline() {
    const core = window.TarvoPresentationCore;
    return core && core.imagePipeline ? core.imagePipeline : null;
  }

  function isRecord(value) {
    return Boolean(value) && typeof value === "object" && !Array.isArray(value);
  }

  function recordOrEmpty(value) {
    return isRecord(value) ? value : {};
  }

  function arrayOrEmpty(value) {
    return Array.isArray(value) ? value : [];
  }
})();
