// The shared user-interface kit of the office pages. Each following fragment adds its members to `ui`;
// the last one publishes it frozen as TarvoUI.
const ui = {};
