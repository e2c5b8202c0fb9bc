// SVG elements the canvas builds for its own drawings (path drafts, node handles, motion paths).

const SVG_NS = "http://www.w3.org/2000/svg";

function svgNode(name) {
  return document.createElementNS(SVG_NS, name);
}

function setSvgAttributes(node, attributes) {
  for (const [name, value] of Object.entries(attributes)) node.setAttribute(name, String(value));
  return node;
}
