// The station's web view: follows /events (Server-Sent Events) and shows what the station
// shows. Nothing here sends anything to the station but GET requests.
"use strict";

// Without a message for this long the station counts as lost (it sends a beat every 2 s).
const kSilenceMs = 5000;
const kShownEvents = 50;

let lastMessage = 0;
let events = [];  // newest last

function text(tag, content, className) {
  const element = document.createElement(tag);
  element.textContent = content;
  if (className) element.className = className;
  return element;
}

function setLive(live) {
  document.body.classList.remove("waiting");
  document.body.classList.toggle("live", live);
  document.body.classList.toggle("stale", !live);
  document.getElementById("lost").hidden = live;
  document.getElementById("live").textContent =
      live ? "Live" : "Not live: connection to the station lost";
}

function reading(value) {
  return value.value + (value.value.length ? " " + value.unit : "");
}

function showAmp(amp) {
  let panel = document.getElementById("amp-" + amp.amp);
  if (!panel) {
    panel = document.createElement("div");
    panel.className = "amp";
    panel.id = "amp-" + amp.amp;
    document.getElementById("amplifiers").appendChild(panel);
  }
  panel.replaceChildren();
  panel.appendChild(text("h3", "Amplifier " + amp.amp));
  const buttons = document.createElement("div");
  buttons.className = "buttons";
  const state = text("div", amp.state, "button state");
  if (amp.state_color) state.style.background = amp.state_color;
  buttons.appendChild(state);
  buttons.appendChild(text("div", amp.rf, "button"));
  buttons.appendChild(text("div", amp.constant_power,
                           "button" + (amp.constant_power === "Const Pwr OFF" ? " gray" : "")));
  buttons.appendChild(text("div", amp.control,
                           "button" + (amp.control === "Local Mode" ? " gray" : "")));
  panel.appendChild(buttons);
  const list = document.createElement("dl");
  list.className = "readings";
  const rows = [
    ["Forward power", reading(amp.forward_power)],
    ["Reverse power", reading(amp.reverse_power)],
    ["Attenuation", reading(amp.attenuation)],
    ["Temperature", reading(amp.temperature)],
    ["Helix current", reading(amp.helix_current)],
    ["Helix voltage", reading(amp.helix_voltage)],
  ];
  if (amp.fault) rows.push(["Fault", amp.fault]);
  for (const [name, value] of rows) {
    list.appendChild(text("dt", name));
    list.appendChild(text("dd", value));
  }
  panel.appendChild(list);
  panel.appendChild(text("div", "Last good reply: " + (amp.last_reply || "none"), "last-reply"));
}

function showStatus(status) {
  for (const field of ["link", "journal", "agent", "web"]) {
    const element = document.getElementById("status-" + field);
    const value = status[field];
    element.textContent = value.text || "";
    element.title = value.text || "";
    element.classList.toggle("trouble", !!value.trouble);
  }
}

function showEvents() {
  const body = document.getElementById("events");
  body.replaceChildren();
  for (let i = events.length - 1; i >= 0; --i) {
    const e = events[i];
    const row = document.createElement("tr");
    row.appendChild(text("td", e.time.replace("T", " ").replace("Z", "")));
    row.appendChild(text("td", e.device));
    row.appendChild(text("td", e.kind));
    row.appendChild(text("td", e.text));
    body.appendChild(row);
  }
}

function update(message) {
  const state = message.state;
  if (message.svg) document.getElementById("diagram").innerHTML = message.svg;
  document.getElementById("simulation").hidden = !state.station.simulated;
  showStatus(state.status);
  for (const amp of state.amplifiers) showAmp(amp);
  if (message.full) events = [];
  if (message.events.length || message.full) {
    events = events.concat(message.events).slice(-kShownEvents);
    showEvents();
  }
}

function connect() {
  const source = new EventSource("events");
  source.addEventListener("update", (e) => {
    lastMessage = Date.now();
    update(JSON.parse(e.data));
    setLive(true);
  });
  source.addEventListener("beat", () => {
    lastMessage = Date.now();
  });
  // The browser tries again by itself; until a message comes the page is not live.
  source.onerror = () => setLive(false);
}

// The state the page came with, shown at once; the feed takes over when it opens.
const initial = document.getElementById("initial").textContent;
if (initial.startsWith("{")) update(JSON.parse(initial));

setInterval(() => {
  if (lastMessage && Date.now() - lastMessage > kSilenceMs) setLive(false);
}, 1000);
connect();
