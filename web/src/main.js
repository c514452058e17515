// The web edition of Vantexer: opens a model from the user's machine, maps it with the engine
// compiled to WebAssembly (in a worker), previews the result and downloads it. Nothing the user
// opens leaves the machine.
import * as THREE from 'three';
import { EngineClient } from './engine_client.js';
import { drawChecker } from './checker.js';
import { ModelView } from './model_view.js';
import { drawLayout } from './uv_layout.js';

const $ = (id) => document.getElementById(id);
const kShownChanges = 1000;

const state = {
  tables: null, // methods, palette, orders
  model: null, // {name, mesh, inspect}
  projection: null, // the latest projectAll result
  view: null,
  textureFiles: new Map(), // lower-cased file name -> File
};

const engine = new EngineClient((text) => status(text, true));

function status(text, busy = false) {
  $('status').textContent = text;
  $('busy').hidden = !busy;
}

function element(tag, text, className) {
  const e = document.createElement(tag);
  if (text !== undefined) e.textContent = text;
  if (className) e.className = className;
  return e;
}

// --- The controls, read as the command line's options --------------------------------------

function checkedMethod() {
  const checked = document.querySelector('input[name="method"]:checked');
  return checked ? checked.value : state.tables.methods[0].name;
}

function options() {
  const scope = $('scope').value ? JSON.parse($('scope').value) : {};
  return {
    method: checkedMethod(),
    axis: `${$('axisX').value},${$('axisY').value},${$('axisZ').value}`,
    angle: $('angle').value,
    minU: $('minU').value,
    maxU: $('maxU').value,
    minV: $('minV').value,
    maxV: $('maxV').value,
    invertU: $('invertU').checked,
    invertV: $('invertV').checked,
    swapUV: $('swapUV').checked,
    deleteUV: $('deleteUV').checked,
    acceptPoint: $('acceptPoint').checked,
    section: $('sectionOn').checked ? $('section').value : '',
    texture: scope.texture,
    faceTag: scope.faceTag,
    clumpTag: scope.clumpTag,
    proto: scope.proto,
    keepAspect: $('keepAspect').checked,
    tile: $('tile').value.trim(),
    noCaps: !$('noCaps').disabled && $('noCaps').checked,
  };
}

// The design's methods, then the whole-model projection kinds, each a radio button of one group.
function buildMethods() {
  const radio = (box, m, checked) => {
    const label = element('label');
    const input = element('input');
    input.type = 'radio';
    input.name = 'method';
    input.value = m.name;
    input.checked = checked;
    input.addEventListener('change', changed);
    label.append(input, ` ${m.caption}`);
    box.append(label);
  };
  state.tables.methods.forEach((m, i) => radio($('methods'), m, i === 0));
  for (const k of state.tables.kinds) radio($('kinds'), k, false);
  for (const o of state.tables.orders) $('order').append(element('option', o));
}

function setMethod(name) {
  for (const input of document.querySelectorAll('input[name="method"]')) input.checked = input.value === name;
}

function updateAxisBoxes() {
  const axis = state.tables.methods.find((m) => m.name === checkedMethod());
  for (const id of ['axisX', 'axisY', 'axisZ', 'angle']) $(id).disabled = !axis || axis.fixed;
  $('noCaps').disabled = checkedMethod() !== 'cylinder';
}

// --- Opening a model ---------------------------------------------------------------------------

async function openFile(file) {
  status(`Reading ${file.name}`, true);
  const bytes = new Uint8Array(await file.arrayBuffer());
  const opened = await engine.call('open', { name: file.name, bytes });
  if (!opened.ok) {
    status(opened.error);
    showProblems([], opened.error);
    return;
  }
  state.model = opened;
  state.modelStatus = '';
  $('modelName').textContent = `${opened.name} (${opened.size.toLocaleString('en')} bytes)`;
  $('download').disabled = false;
  $('inspect').textContent = opened.inspect.ok ? opened.inspect.text : opened.inspect.error;
  const scope = $('scope');
  scope.length = 1;
  for (const c of opened.mesh.choices) {
    const { label, ...value } = c;
    const option = element('option', label);
    option.value = JSON.stringify(value);
    scope.append(option);
  }
  showProblems([]);
  view().setModel(opened.mesh, drawChecker(state.tables.palette.checker));
  await matchTextures();
  await project();
  const m = opened.mesh;
  let text = `${m.facesDrawn} faces drawn`;
  if (m.facesLeftOut) text += `, ${m.facesLeftOut} left out (a vertex without a position)`;
  if (m.warnings.length) text += `; ${m.warnings.length + m.warningsNotListed} warnings while reading`;
  state.modelStatus = text;
  status(text);
}

// The images the user picked, matched to the model's textures by the engine's rule for their
// file names.
async function matchTextures() {
  if (!state.model) return;
  const names = await engine.call('textureFiles', { materials: state.model.mesh.materials });
  const loader = (file) =>
    new Promise((resolve) => {
      const url = URL.createObjectURL(file);
      new THREE.TextureLoader().load(url, (texture) => {
        texture.flipY = false;
        texture.colorSpace = THREE.SRGBColorSpace;
        URL.revokeObjectURL(url);
        resolve(texture);
      }, undefined, () => resolve(null));
    });
  const images = await Promise.all(names.map((n) => {
    const file = n.texture.ok ? state.textureFiles.get(n.texture.file.toLowerCase()) : undefined;
    return file ? loader(file) : null;
  }));
  view().setImages(images);
}

// --- Projecting and showing --------------------------------------------------------------------

let projecting = false;
let again = false;

async function project() {
  if (!state.model) return;
  if (projecting) {
    again = true;
    return;
  }
  projecting = true;
  try {
    do {
      again = false;
      const result = await engine.call('project', { options: options() });
      $('optionsProblem').textContent = result.ok ? '' : result.error;
      if (result.ok) {
        state.projection = result;
        showProjection();
      }
    } while (again);
    await showChanges();
    const check = await engine.call('check', { options: options() });
    $('checkText').textContent = check.ok ? check.text : check.error;
  } finally {
    projecting = false;
    if (state.modelStatus) status(state.modelStatus);
  }
}

function showProjection() {
  const p = state.projection;
  if (!p) return;
  const useNew = $('newUv').checked;
  view().setUv(useNew ? p.newUv : p.currentUv, useNew ? p.tints : p.currentTints);
  view().setArrow(p.arrow);
  drawLayout($('layout'), useNew ? p.layout : p.currentLayout, state.tables.palette, $('tintFlags').checked);
  showReport(p.report);
}

function showReport(report) {
  const counts = $('counts');
  counts.replaceChildren();
  const groups = $('groups');
  groups.replaceChildren();
  $('reportNote').textContent = '';
  if (!report) return;
  const head = element('tr');
  for (const h of ['Faces', 'New UV', 'Current UV']) head.append(element('th', h));
  counts.append(head);
  const row = (cells) => {
    const tr = element('tr');
    cells.forEach((c, i) => tr.append(element('td', c === undefined ? '' : String(c), i ? 'n' : '')));
    return tr;
  };
  counts.append(row(['worked', report.worked, report.worked]));
  for (const c of report.counts) counts.append(row([c.caption, c.new, c.current]));
  const gh = element('tr');
  for (const h of ['Texture', 'Faces', 'Best', 'Clean', '']) gh.append(element('th', h));
  groups.append(gh);
  for (const g of report.groups) {
    const name = g.texture === null ? '(untextured)' : g.texture;
    // A whole-model projection that leaves more of the texture clean than any fixed method is
    // offered in its place, named as `check` names it.
    const s = g.suggestion;
    const tr = row([name, g.faces, s ? s.text : g.best, `${Math.round((s ? s.share : g.clean) * 100)} %`]);
    const td = element('td');
    const use = element('button', 'Use');
    use.title = s ? 'Map this texture alone with this projection' : 'Map this texture alone with its best method';
    use.addEventListener('click', () => useGroup(g));
    td.append(use);
    tr.append(td);
    groups.append(tr);
  }
  $('reportNote').textContent = report.notes.join('\n');
}

// "Use": this texture alone, with the projection suggested for it, else its best method.
function useGroup(group) {
  const wanted = group.texture === null ? 'NULL' : group.texture;
  for (const option of $('scope').options) {
    if (!option.value) continue;
    const value = JSON.parse(option.value);
    if (value.texture !== undefined && value.texture.toLowerCase() === wanted.toLowerCase()) {
      $('scope').value = option.value;
    }
  }
  const s = group.suggestion;
  setMethod(s ? s.name : group.bestName);
  $('keepAspect').checked = Boolean(s && s.keepAspect);
  $('tile').value = s ? s.tile : '';
  $('noCaps').checked = Boolean(s && s.noCaps);
  changed();
}

async function showChanges() {
  const changes = await engine.call('changes', { options: options(), keep: kShownChanges });
  const table = $('changes');
  table.replaceChildren();
  if (!changes.ok) {
    $('changesLabel').textContent = changes.error;
    return;
  }
  const head = element('tr');
  for (const h of ['Line', 'Old text', 'New text']) head.append(element('th', h));
  table.append(head);
  for (const c of changes.first) {
    const tr = element('tr');
    // An added line is shown after the line it follows.
    tr.append(element('td', c.added ? `+ after ${c.line}` : String(c.line), 'n'), element('td', c.old), element('td', c.new));
    table.append(tr);
  }
  let label;
  if (changes.error) label = changes.error;
  else if (changes.total === 0) label = '"proceed!" would change no line.';
  else if (changes.total > changes.first.length) label = `"proceed!" would change ${changes.total} lines; the first ${changes.first.length} are shown.`;
  else label = `"proceed!" would change ${changes.total} lines.`;
  $('changesLabel').textContent = label;
}

function showProblems(messages, refusal) {
  const list = $('problems');
  list.replaceChildren();
  if (refusal) list.append(element('li', refusal));
  const warnings = state.model && state.model.mesh ? state.model.mesh.warnings : [];
  for (const w of [...warnings, ...messages]) list.append(element('li', `line ${w.line}: ${w.text}`));
  if (!list.children.length && !refusal) list.append(element('li', 'No problems.'));
}

// --- Mapping and downloading ------------------------------------------------------------------

async function mapAndDownload() {
  if (!state.model) return;
  const result = await engine.call('map', { options: options() });
  showProblems(result.messages || []);
  if (!result.ok) {
    status(result.error);
    selectTab('Problems');
    return;
  }
  const url = URL.createObjectURL(new Blob([result.bytes], { type: 'application/octet-stream' }));
  const a = element('a');
  a.href = url;
  a.download = state.model.name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
  let text = `${state.model.name}: ${result.vertexLines} vertex lines and ${result.pointLines} point lines rewritten`;
  if (result.unreadableLines) text += `; ${result.unreadableLines} unreadable (see Problems)`;
  for (const note of result.notes) text += `; ${note}`;
  status(text);
}

// --- The calculator ---------------------------------------------------------------------------

async function toAxis() {
  const r = await engine.call('toAxis', { pitch: $('pitch').value, yaw: $('yaw').value, roll: $('roll').value, order: $('order').value });
  $('axisLabels').replaceChildren(...(r.ok ? r.labels.map((l) => element('span', l)) : [element('span', r.error)]));
  $('axisRaw').textContent = r.ok ? r.raw : '';
}

async function toEuler() {
  const r = await engine.call('toEuler', { x: $('calcX').value, y: $('calcY').value, z: $('calcZ').value, angle: $('calcA').value, order: $('order').value });
  $('eulerPositions').textContent = r.ok ? r.positions : r.error;
  $('eulerDegrees').textContent = r.ok ? r.degrees : '';
}

function useAxis() {
  const raw = $('axisRaw').textContent;
  if (!raw) return;
  const [axis, angle] = raw.split(' ');
  const [x, y, z] = axis.split(',');
  $('axisX').value = x;
  $('axisY').value = y;
  $('axisZ').value = z;
  $('angle').value = angle;
  const free = state.tables.methods.find((m) => !m.fixed);
  if (free) setMethod(free.name);
  changed();
}

// --- Tabs, legend, wiring ---------------------------------------------------------------------

function selectTab(title) {
  for (const tab of document.querySelectorAll('.tab')) tab.classList.toggle('on', tab.dataset.title === title);
  for (const b of $('tabs').children) b.classList.toggle('on', b.textContent === title);
}

function buildTabs() {
  for (const tab of document.querySelectorAll('.tab')) {
    const b = element('button', tab.dataset.title);
    b.addEventListener('click', () => selectTab(tab.dataset.title));
    $('tabs').append(b);
  }
  selectTab('UV Layout');
}

function buildLegend() {
  const legend = $('legend');
  const css = (c) => `rgb(${c.map((x) => Math.round(x * 255)).join(',')})`;
  const entries = [...state.tables.palette.tints, state.tables.palette.backFace];
  for (const t of entries) {
    const swatch = element('span', '', 'swatch');
    swatch.style.background = css(t.color);
    legend.append(swatch, t.label);
  }
}

function changed() {
  updateAxisBoxes();
  project();
}

function wire() {
  for (const id of ['axisX', 'axisY', 'axisZ', 'angle', 'minU', 'maxU', 'minV', 'maxV', 'section', 'tile']) {
    $(id).addEventListener('input', changed);
  }
  for (const id of ['invertU', 'invertV', 'swapUV', 'deleteUV', 'acceptPoint', 'sectionOn', 'scope', 'keepAspect', 'noCaps']) {
    $(id).addEventListener('change', changed);
  }
  $('modelFile').addEventListener('change', (e) => e.target.files[0] && openFile(e.target.files[0]));
  $('textureFiles').addEventListener('change', async (e) => {
    for (const f of e.target.files) state.textureFiles.set(f.name.toLowerCase(), f);
    $('modelTextures').checked = true;
    view().settings.modelTextures = true;
    await matchTextures();
  });
  $('download').addEventListener('click', mapAndDownload);
  for (const id of ['newUv', 'currentUv']) $(id).addEventListener('change', showProjection);
  $('tintFlags').addEventListener('change', () => {
    view().settings.useTints = $('tintFlags').checked;
    view().applySettings();
    showProjection();
  });
  const setting = (id, key) => $(id).addEventListener('change', () => {
    view().settings[key] = $(id).checked;
    view().applySettings();
  });
  setting('tintBack', 'tintBack');
  setting('wireframe', 'wireframe');
  setting('modelTextures', 'modelTextures');
  $('perspective').addEventListener('change', () => view().setPerspective($('perspective').checked));
  $('fit').addEventListener('click', () => view().fit());
  for (const id of ['pitch', 'yaw', 'roll', 'order']) $(id).addEventListener('input', toAxis);
  $('toEuler').addEventListener('click', toEuler);
  $('useAxis').addEventListener('click', useAxis);
  // A model (and images) dropped anywhere on the page.
  document.addEventListener('dragover', (e) => {
    e.preventDefault();
    document.querySelector('header').classList.add('dropping');
  });
  document.addEventListener('dragleave', () => document.querySelector('header').classList.remove('dropping'));
  document.addEventListener('drop', async (e) => {
    e.preventDefault();
    document.querySelector('header').classList.remove('dropping');
    const files = [...e.dataTransfer.files];
    const images = files.filter((f) => f.type.startsWith('image/'));
    for (const f of images) state.textureFiles.set(f.name.toLowerCase(), f);
    const model = files.find((f) => !images.includes(f));
    if (model) await openFile(model);
    else if (images.length) await matchTextures();
  });
}

// The 3D view, made when first needed or when the page is idle after its start: the WebGL
// renderer is the slowest part of the start, and nothing is drawn before a model is opened.
function view() {
  if (!state.view) state.view = new ModelView($('view'), state.tables.palette);
  return state.view;
}

async function start() {
  state.tables = await engine.call('hello');
  buildMethods();
  buildTabs();
  buildLegend();
  wire();
  updateAxisBoxes();
  await toAxis();
  showProblems([]);
  status('Ready. Open or drop a model (.rwx).');
  performance.mark('ready');
  document.body.dataset.ready = 'true';
  if (window.requestIdleCallback) window.requestIdleCallback(view, { timeout: 500 });
  else setTimeout(view, 0);
}

// For the browser test and the curious: the page's own benchmark of a re-projection.
window.vantexer = {
  benchmark: (runs = 60, kind = '') => engine.call('benchmark', { options: options(), runs, kind }),
  palette: () => state.tables.palette,
};

start();
