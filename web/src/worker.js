// The engine's worker: loads the WebAssembly engine and runs every command off the page's
// thread, so that a huge model never stops the page. Messages are {id, command, ...} and each
// gets one answer {id, result} or {id, error}; "progress" messages tell what is being done.
/* global importScripts, createEngine */
importScripts('engine.js');

let engine = null;
let session = null;
let model = null; // {name, bytes}

const ready = createEngine().then((module) => {
  engine = module;
});

function progress(text) {
  self.postMessage({ progress: text });
}

// The preview after a new projection: what has to be drawn at once (the uv and tints of every
// corner); the report, the uv layout and the arrow come with it as they are cheap beside it.
function projectAll(options) {
  const start = performance.now();
  const projected = session.project(options);
  if (!projected.ok) return projected;
  const newUv = session.cornerUv(true);
  const currentUv = session.cornerUv(false);
  const tints = session.cornerTints(true);
  const currentTints = session.cornerTints(false);
  const projectMs = performance.now() - start;
  return {
    ok: true,
    projectMs,
    workedVertexLines: projected.workedVertexLines,
    newUv,
    currentUv,
    tints,
    currentTints,
    arrow: session.arrow(),
    layout: session.layout(true),
    currentLayout: session.layout(false),
    report: session.report(),
  };
}

// Re-projects `runs` times and returns the median time of one re-projection (the engine's
// projection and the new uv and tint of every corner): with the method turning through the fixed
// ones, or, for a whole-model kind (`kind`, e.g. "box"), with that kind and a new max U each
// round, as typing in a range box gives.
function benchmark(options, runs, kind) {
  const fixed = engine.methods().filter((m) => m.fixed).map((m) => m.name);
  const round = (i) => (kind
    ? { ...options, method: kind, maxU: String(1 + 0.01 * (i % 10)) }
    : { ...options, method: fixed[i % fixed.length] });
  const times = [];
  for (let i = 0; i < runs; ++i) {
    const start = performance.now();
    session.project(round(i));
    session.cornerUv(true);
    session.cornerTints(true);
    times.push(performance.now() - start);
  }
  times.sort((a, b) => a - b);
  session.project(options);
  return { medianMs: times[Math.floor(times.length / 2)], runs };
}

const commands = {
  hello() {
    return {
      methods: engine.methods(),
      kinds: engine.projectionKinds(),
      palette: engine.palette(),
      orders: engine.rotationOrders(),
    };
  },
  open({ name, bytes }) {
    progress(`Reading ${name}`);
    const refusal = engine.refusal(bytes, name);
    if (refusal) return { ok: false, error: refusal };
    if (session) session.delete();
    session = null;
    model = { name, bytes };
    const inspect = engine.inspect(bytes, name);
    progress(`Building the view of ${name}`);
    session = new engine.Session(bytes);
    const mesh = session.mesh();
    return { ok: true, name, size: bytes.length, inspect, mesh };
  },
  project({ options }) {
    progress('Projecting');
    return projectAll(options);
  },
  changes({ options, keep }) {
    return session.changes(options, keep);
  },
  textureFiles({ materials }) {
    return materials.map((m) => ({
      texture: m.texture ? engine.textureFile(m.texture, false) : { ok: false },
      mask: m.mask ? engine.textureFile(m.mask, true) : { ok: false },
    }));
  },
  check({ options }) {
    return engine.check(model.bytes, model.name, options);
  },
  map({ options }) {
    progress(`Mapping ${model.name}`);
    return engine.map(model.bytes, model.name, options);
  },
  benchmark({ options, runs, kind }) {
    return benchmark(options, runs, kind);
  },
  toAxis({ pitch, yaw, roll, order }) {
    return engine.calcToAxis(pitch, yaw, roll, order);
  },
  toEuler({ x, y, z, angle, order }) {
    return engine.calcToEuler(x, y, z, angle, order);
  },
};

self.onmessage = async (event) => {
  const { id, command, ...args } = event.data;
  await ready;
  try {
    const result = commands[command](args);
    self.postMessage({ id, result });
  } catch (error) {
    self.postMessage({ id, error: String(error && error.message ? error.message : error) });
  }
};
