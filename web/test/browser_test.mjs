// The web edition in a real browser: headless Chromium (Debian's), driven by puppeteer-core,
// loads the built page from a local server and checks that the page maps models to the bytes
// `vantexer-cli map` writes, shows them with the checker's colours, refuses what is no model,
// computes the calculator's numbers as `vantexer-cli calc` does, logs no error and asks the
// network for nothing after it has loaded.
//
//   node web/test/browser_test.mjs BUILD_WEB_DIR VANTEXER_CLI [SCREENSHOT]
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { serve } from '../serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, '../..');
const [webDir, cli, screenshotPath] = process.argv.slice(2);
if (!webDir || !cli) {
  console.error('usage: browser_test.mjs BUILD_WEB_DIR VANTEXER_CLI [SCREENSHOT]');
  process.exit(2);
}
const house = join(root, 'examples/house.rwx');
const ashTree = resolve(root, '../shared/corpus/rwx/unity-rwx__gr-ashtree01.rwx');
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const started = Date.now();
const scratch = mkdtempSync(join(tmpdir(), 'vantexer-web-'));
// A cube whose faces share its eight vertex lines: a whole-model projection splits them, adding
// lines and cutting seams.
const sharedCube = join(scratch, 'shared-cube.rwx');
writeFileSync(sharedCube, ['modelbegin', 'clumpbegin', 'texture crate',
  ...['-1 -1 1', '1 -1 1', '1 1 1', '-1 1 1', '-1 -1 -1', '1 -1 -1', '1 1 -1', '-1 1 -1'].map((p) => `vertex ${p} uv 0 0`),
  'quad 1 2 3 4', 'quad 6 5 8 7', 'quad 2 6 7 3', 'quad 5 1 4 8', 'quad 4 3 7 8', 'quad 5 6 2 1',
  'clumpend', 'modelend', ''].join('\r\n'));

let passed = 0;
let failed = 0;
function check(ok, what, detail = '') {
  if (ok) {
    ++passed;
    console.log(`ok: ${what}`);
  } else {
    ++failed;
    console.log(`FAILED: ${what}${detail ? `\n  ${detail}` : ''}`);
  }
}

function runCli(args) {
  const run = spawnSync(cli, args, { encoding: 'buffer' });
  if (run.status !== 0 && run.status !== 1) throw new Error(`${cli} ${args.join(' ')}: ${run.stderr}`);
  return run.stdout;
}

// The page's controls from the command line's options.
async function setControls(page, o) {
  await page.evaluate((o) => {
    const $ = (id) => document.getElementById(id);
    for (const input of document.querySelectorAll('input[name="method"]')) input.checked = input.value === (o.method || 'front');
    $('sectionOn').checked = Boolean(o.section);
    $('section').value = o.section || '';
    for (const id of ['invertU', 'invertV', 'swapUV', 'deleteUV', 'acceptPoint', 'keepAspect', 'noCaps']) $(id).checked = Boolean(o[id]);
    $('tile').value = o.tile || '';
    $('changesLabel').textContent = '';
    $('checkText').textContent = '';
    const scope = $('scope');
    scope.value = '';
    for (const option of scope.options) {
      if (option.value && o.texture && JSON.parse(option.value).texture === o.texture) scope.value = option.value;
    }
    if (o.texture && !scope.value) throw new Error(`no scope ${o.texture}`);
    scope.dispatchEvent(new Event('change'));
  }, o);
}

// Waits until the page shows the latest controls' projection and changes.
async function settled(page) {
  await page.waitForFunction(() => document.getElementById('changesLabel').textContent !== '' &&
    document.getElementById('busy').hidden, { timeout: 30000 });
}

function cliArgs(o) {
  const args = ['--method', o.method || 'front'];
  if (o.texture) args.push('--texture', o.texture);
  if (o.section) args.push('--section', o.section);
  if (o.keepAspect) args.push('--keep-aspect');
  if (o.tile) args.push('--tile', o.tile);
  if (o.noCaps) args.push('--no-caps');
  return args;
}

async function openModel(page, path, name = null) {
  let file = path;
  if (name) {
    file = join(scratch, name);
    writeFileSync(file, readFileSync(path));
  }
  await page.evaluate(() => { document.getElementById('status').textContent = ''; });
  const input = await page.$('#modelFile');
  await input.uploadFile(file);
  await page.waitForFunction(() => {
    const s = document.getElementById('status').textContent;
    return s && document.getElementById('busy').hidden;
  }, { timeout: 60000 });
  return page.$eval('#status', (e) => e.textContent);
}

async function download(page, cdp) {
  const folder = mkdtempSync(join(scratch, 'download-'));
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder });
  await page.click('#download');
  const deadline = Date.now() + 30000;
  for (;;) {
    const files = readdirSync(folder).filter((f) => !f.endsWith('.crdownload'));
    if (files.length && statSync(join(folder, files[0])).size >= 0 && !readdirSync(folder).some((f) => f.endsWith('.crdownload'))) {
      return { name: files[0], bytes: readFileSync(join(folder, files[0])) };
    }
    if (Date.now() > deadline) throw new Error('no download');
    await new Promise((r) => setTimeout(r, 50));
  }
}

// Pixels of `picture` (a PNG) inside `box` whose colour is a shade of one of `colors` (0..1 RGB).
async function shadesIn(page, picture, box, colors) {
  return page.evaluate(async (data, box, colors) => {
    const image = new Image();
    image.src = `data:image/png;base64,${data}`;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const g = canvas.getContext('2d');
    g.drawImage(image, 0, 0);
    const pixels = g.getImageData(box.x, box.y, box.width, box.height).data;
    const counts = colors.map(() => 0);
    for (let i = 0; i < pixels.length; i += 4) {
      colors.forEach((c, k) => {
        const rgb = c.map((x) => x * 255);
        const shade = (pixels[i] + pixels[i + 1] + pixels[i + 2]) / (rgb[0] + rgb[1] + rgb[2]);
        if (shade < 0.45 || shade > 1.05) return;
        if (rgb.every((x, j) => Math.abs(pixels[i + j] - x * shade) < 10)) ++counts[k];
      });
    }
    return counts;
  }, picture.toString('base64'), box, colors);
}

const wasmBytes = statSync(join(webDir, 'engine.wasm')).size;
check(wasmBytes <= 2 * 1024 * 1024, `engine.wasm is at most 2 MB (${(wasmBytes / 1048576).toFixed(2)} MB)`);

const requests = [];
let loaded = false;
const server = await serve(webDir, 0, (url) => { if (loaded) requests.push(url); });
const address = `http://127.0.0.1:${server.address().port}/`;
const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--window-size=1500,900'],
  defaultViewport: { width: 1500, height: 900 },
});
const consoleErrors = [];
try {
  const page = await browser.newPage();
  page.on('console', (m) => { if (m.type() === 'error') consoleErrors.push(m.text()); });
  page.on('pageerror', (e) => consoleErrors.push(String(e)));
  page.on('request', (r) => { if (loaded && !/^(blob|data):/.test(r.url())) requests.push(r.url()); });
  const cdp = await page.createCDPSession();

  // How long the page takes to be ready (engine and worker loaded, controls wired), by the
  // page's own clock from the start of the navigation; the wall time around it adds the browser's
  // and the test's own round trips.
  const readyAt = () => page.evaluate(() => Math.round(performance.getEntriesByName('ready')[0].startTime));
  const loadStart = Date.now();
  await page.goto(address);
  await page.waitForSelector('body[data-ready="true"]', { timeout: 30000 });
  console.log(`first load in a new browser: ready ${await readyAt()} ms after the navigation began (${Date.now() - loadStart} ms as the test waited)`);
  const reloadStart = Date.now();
  await page.reload();
  await page.waitForSelector('body[data-ready="true"]', { timeout: 30000 });
  console.log(`load again from localhost: ready after ${await readyAt()} ms (${Date.now() - reloadStart} ms as the test waited)`);
  loaded = true;

  // Mapping: the download is the command line's output, byte for byte.
  const cases = [
    { file: house, o: { method: 'front' } },
    { file: house, o: { method: 'top' } },
    { file: house, o: { method: 'left', texture: 'brick' } },
    { file: house, o: { method: 'box', keepAspect: true } },
    { file: house, o: { method: 'sphere', tile: '2.5' } },
    { file: sharedCube, o: { method: 'box', keepAspect: true } },
  ];
  if (existsSync(ashTree)) {
    cases.push(
      { file: ashTree, o: { method: 'front' } },
      { file: ashTree, o: { method: 'top' } },
      { file: ashTree, o: { method: 'right', texture: 'gr-ah-foilagesheet.png' } },
      { file: ashTree, o: { method: 'cylinder' } },
      { file: ashTree, o: { method: 'cylinder', noCaps: true, texture: 'gr-ah-foilagebarksheet' } },
    );
  } else {
    console.log(`NOTE: the ash tree ${ashTree} is absent: its cases are not run`);
  }
  let opened = null;
  for (const { file, o } of cases) {
    if (opened !== file) {
      await openModel(page, file);
      opened = file;
    }
    await setControls(page, o);
    const got = await download(page, cdp);
    const expected = runCli(['map', ...cliArgs(o), '-o', '-', file]);
    const name = file.split('/').pop();
    check(got.name === name && Buffer.compare(got.bytes, expected) === 0,
      `${name} ${cliArgs(o).join(' ')}: the download equals vantexer-cli map`,
      `got ${got.name}, ${got.bytes.length} bytes; vantexer-cli wrote ${expected.length}`);
  }

  // The in-page benchmark of a re-projection (the ash tree when it is there).
  await setControls(page, { method: 'front' });
  await settled(page);
  for (const kind of ['', 'box']) {
    const bench = await page.evaluate((kind) => window.vantexer.benchmark(60, kind), kind);
    console.log(`re-projecting ${opened.split('/').pop()} ${kind ? `under ${kind} ` : ''}in the page: median ${bench.medianMs.toFixed(2)} ms of ${bench.runs}`);
  }

  // The report advises a whole-model projection as `check` words it, and "Use" takes it over.
  await openModel(page, house);
  await setControls(page, { method: 'front' });
  await settled(page);
  const advice = runCli(['check', '--method', 'front', house]).toString().match(/^\s*brick .*?(box \S+: \d+ % clean)$/m)[1];
  const note = await page.$eval('#reportNote', (e) => e.textContent);
  check(note.includes(`brick: ${advice}`), `the report's advice is check's: "brick: ${advice}"`, note);
  await page.waitForFunction(() => document.getElementById('checkText').textContent !== '');
  const checkText = await page.$eval('#checkText', (e) => e.textContent);
  const cliCheck = spawnSync(resolve(cli), ['check', '--method', 'front', 'house.rwx'], { cwd: dirname(house), encoding: 'utf8' }).stdout;
  check(checkText === cliCheck, 'the page\'s check text equals vantexer-cli check, suggestions included', `page:\n${checkText}\ncli:\n${cliCheck}`);
  await page.evaluate(() => {
    document.getElementById('changesLabel').textContent = '';
    const row = [...document.querySelectorAll('#groups tr')].find((r) => r.firstChild.textContent === 'brick');
    row.querySelector('button').click();
  });
  await settled(page);
  const used = await page.evaluate(() => ({
    method: document.querySelector('input[name="method"]:checked').value,
    keepAspect: document.getElementById('keepAspect').checked,
    scope: document.getElementById('scope').selectedOptions[0].textContent,
  }));
  const usedArgs = ['--method', used.method, ...(used.keepAspect ? ['--keep-aspect'] : []), '--texture', 'brick'];
  check(advice.startsWith(`${usedArgs[1]}${used.keepAspect ? ' --keep-aspect' : ''}:`) && /brick/.test(used.scope),
    `"Use" takes the suggestion: ${usedArgs.join(' ')}`, JSON.stringify(used));
  const usedDownload = await download(page, cdp);
  check(Buffer.compare(usedDownload.bytes, runCli(['map', ...usedArgs, '-o', '-', house])) === 0,
    `after "Use" the download equals vantexer-cli map ${usedArgs.join(' ')}`);

  // A whole-model projection in the preview: added lines in the changes, seams in the layout.
  await openModel(page, sharedCube);
  await setControls(page, { method: 'box', keepAspect: true });
  await settled(page);
  const added = await page.$$eval('#changes td.n', (cells) => cells.filter((c) => /^\+ after \d+$/.test(c.textContent)).length);
  const addedLines = runCli(['map', '--method', 'box', '--keep-aspect', '-o', '-', sharedCube]).toString().split('\n').length -
    readFileSync(sharedCube, 'latin1').split('\n').length;
  check(added === addedLines && added > 0, `the changes list the ${added} added lines as "+ after N" (vantexer-cli map adds ${addedLines})`);
  const orange = await page.$eval('#layout', (canvas) => {
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let n = 0;
    for (let i = 0; i < pixels.length; i += 4) if (pixels[i] === 255 && pixels[i + 1] === 120 && pixels[i + 2] === 0) ++n;
    return n;
  });
  check(orange > 100, `the uv layout draws the seams in orange (${orange} pixels)`);

  // Delete uv with a whole-model kind is refused with the command line's words.
  await setControls(page, { method: 'box', deleteUV: true });
  await settled(page);
  const deleteRun = spawnSync(cli, ['map', '--method', 'box', '--delete-uv', '-o', '-', house], { encoding: 'utf8' });
  const cliWords = deleteRun.stderr.split('\n')[0].replace(/^vantexer-cli: /, '');
  await page.click('#download');
  await page.waitForFunction((w) => document.getElementById('status').textContent.includes(w), { timeout: 10000 }, cliWords)
    .then(() => check(deleteRun.status === 2, `delete uv with box is refused: "${cliWords}"`))
    .catch(async () => check(false, 'delete uv with box is refused with the command line\'s words',
      `page: ${await page.$eval('#status', (e) => e.textContent)}; vantexer-cli: ${cliWords}`));

  // The view shows the house with the checker's colours, mapped by box.
  await openModel(page, house);
  await setControls(page, { method: 'box', keepAspect: true });
  await settled(page);
  await page.evaluate(() => [...document.querySelectorAll('#tabs button')].find((b) => b.textContent === 'UV Layout').click());
  await new Promise((r) => setTimeout(r, 300));
  const picture = await page.screenshot({ type: 'png' });
  if (screenshotPath) writeFileSync(screenshotPath, picture);
  const box = await (await page.$('#view')).boundingBox();
  const palette = await page.evaluate(() => window.vantexer.palette());
  const [light, dark] = await shadesIn(page, picture, box, [palette.checker.light, palette.checker.dark]);
  check(light > 500 && dark > 500, `the view shows the checker's colours (${light} light, ${dark} dark pixels)`);

  // A picture renamed .rwx is refused.
  const refusal = await openModel(page, join(root, 'docs/window.png'), 'picture.rwx');
  check(/refused 'picture\.rwx': not a model script/.test(refusal), `a PNG named .rwx is refused: "${refusal}"`);

  // The calculator.
  for (const [pitch, yaw, roll, order] of [['30', '45', '60', 'PYR'], ['-90', '0', '0', 'YRP'], ['12.5', '200', '-33', 'RPY']]) {
    await page.evaluate((p, y, r, order) => {
      const $ = (id) => document.getElementById(id);
      $('pitch').value = p;
      $('yaw').value = y;
      $('roll').value = r;
      $('order').value = order;
      $('axisRaw').textContent = '';
      $('order').dispatchEvent(new Event('input'));
    }, pitch, yaw, roll, order);
    await page.waitForFunction(() => document.getElementById('axisRaw').textContent !== '');
    const shown = await page.evaluate(() => ({
      labels: [...document.querySelectorAll('#axisLabels span')].map((s) => s.textContent),
      raw: document.getElementById('axisRaw').textContent,
    }));
    const labels = runCli(['calc', 'to-axis', '--order', order, '--', pitch, yaw, roll]).toString().trim().split('\n');
    const raw = runCli(['calc', 'to-axis', '--raw', '--order', order, '--', pitch, yaw, roll]).toString().trim();
    check(JSON.stringify(shown.labels) === JSON.stringify(labels) && shown.raw === raw,
      `calculator ${pitch} ${yaw} ${roll} ${order}: ${shown.labels.join(', ')}; ${shown.raw}`,
      `vantexer-cli calc: ${labels.join(', ')}; ${raw}`);
    const [x, y, z] = raw.split(' ')[0].split(',');
    const angle = raw.split(' ')[1];
    await page.evaluate((x, y, z, a) => {
      const $ = (id) => document.getElementById(id);
      $('calcX').value = x;
      $('calcY').value = y;
      $('calcZ').value = z;
      $('calcA').value = a;
      $('eulerPositions').textContent = '';
      $('toEuler').click();
    }, x, y, z, angle);
    await page.waitForFunction(() => document.getElementById('eulerPositions').textContent !== '');
    const positions = await page.$eval('#eulerPositions', (e) => e.textContent);
    const expected = runCli(['calc', 'to-euler', '--order', order, '--', x, y, z, angle]).toString().trim();
    check(positions === expected, `calculator back to track bars: ${positions}`, `vantexer-cli calc: ${expected}`);
  }

  check(requests.length === 0, 'no network request after the page loaded', requests.join(', '));
  check(consoleErrors.length === 0, 'no error on the console', consoleErrors.join('\n  '));
} finally {
  await browser.close();
  server.close();
  rmSync(scratch, { recursive: true, force: true });
}
console.log(`browser test took ${((Date.now() - started) / 1000).toFixed(1)} s`);
console.log(`web: ${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
