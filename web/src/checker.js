// The lettered checker the preview shows where a model's own images are not at hand: the cells,
// colours and captions are the desktop's, handed over by the engine (scene/checker_pattern.h).
export function drawChecker(checker, pixels = 512) {
  const canvas = document.createElement('canvas');
  canvas.width = canvas.height = pixels;
  const g = canvas.getContext('2d');
  const cell = pixels / checker.cells;
  const css = (c) => `rgb(${c.map((x) => Math.round(x * 255)).join(',')})`;
  g.font = `bold ${Math.round((cell * 2) / 5)}px "Liberation Sans", "DejaVu Sans", sans-serif`;
  g.textAlign = 'center';
  g.textBaseline = 'middle';
  for (let row = 0; row < checker.cells; ++row) {
    for (let column = 0; column < checker.cells; ++column) {
      const dark = checker.darkCells[row * checker.cells + column];
      const first = row === 0 && column === 0;
      g.fillStyle = css(first ? checker.first : dark ? checker.dark : checker.light);
      g.fillRect(column * cell, row * cell, cell, cell);
      g.fillStyle = css(dark || first ? checker.light : checker.dark);
      g.fillText(checker.names[row * checker.cells + column], (column + 0.5) * cell, (row + 0.5) * cell);
    }
  }
  g.fillStyle = '#000';
  g.fillRect(0, 0, pixels, 2);
  g.fillRect(0, 0, 2, pixels);
  return canvas;
}
