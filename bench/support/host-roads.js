// The roads a project's bytes take between the host and the page, by name, for the benchmark of the
// host's road alone: `open` reads the file the next file dialog answers into `window.benchBytes`,
// `save` writes them back to it. Another road is measured by adding it here.
"use strict";

const ROADS = {
  "asset origin (today's road)": {
    open: `
      const target = await TarvoHostInterface.invoke("pick_project", { bytesByToken: true });
      window.benchTarget = target;
      window.benchBytes = await TarvoHostInterface.receiveBytes(target.packageToken);
      return window.benchBytes.byteLength;`,
    save: `
      const bytesToken = await TarvoHostInterface.sendBytes(window.benchBytes);
      await TarvoHostInterface.invoke("write_project", { token: window.benchTarget.token, bytesBase64: "", bytesToken });
      return true;`,
  },
};

module.exports = { ROADS };
