window.TarvoUI = Object.freeze(ui);
