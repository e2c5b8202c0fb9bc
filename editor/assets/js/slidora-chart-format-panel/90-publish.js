// Publishes the panel's one frozen module object.
window.TarvoDocumentChartFormatPanel = Object.freeze({ create: createChartFormatPanel });
