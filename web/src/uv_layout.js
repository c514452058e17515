// The uv layout: the worked faces in uv space over the [0, 1] tile and its neighbours, the ranges
// as a dashed box, the faces tinted as in the 3D view, the seams (where a projection cuts faces
// that share vertex lines apart) in orange. What is drawn comes from the engine
// (scene/uv_layout.h); this only paints it.
export function drawLayout(canvas, layout, palette, useTints) {
  const g = canvas.getContext('2d');
  const size = canvas.width;
  g.fillStyle = '#fff';
  g.fillRect(0, 0, size, size);
  if (!layout) return;
  const [minU, minV, maxU, maxV] = layout.view;
  const sx = size / (maxU - minU);
  const sy = size / (maxV - minV);
  // v grows downwards, as on the checker: (0, 0) is the tile's top left.
  const x = (u) => (u - minU) * sx;
  const y = (v) => (v - minV) * sy;
  g.strokeStyle = '#d8dde3';
  g.lineWidth = 1;
  for (let u = Math.ceil(minU); u <= maxU; ++u) {
    g.beginPath();
    g.moveTo(x(u), 0);
    g.lineTo(x(u), size);
    g.stroke();
  }
  for (let v = Math.ceil(minV); v <= maxV; ++v) {
    g.beginPath();
    g.moveTo(0, y(v));
    g.lineTo(size, y(v));
    g.stroke();
  }
  g.strokeStyle = '#555';
  g.strokeRect(x(0), y(0), sx, sy);
  const tintCss = {};
  for (const t of palette.tints) tintCss[t.tint] = `rgba(${t.color.map((c) => Math.round(c * 255)).join(',')},0.55)`;
  const { uv, starts, tints } = layout;
  g.strokeStyle = '#1f3f78';
  for (let f = 0; f + 1 < starts.length; ++f) {
    g.beginPath();
    for (let k = starts[f]; k < starts[f + 1]; ++k) {
      if (k === starts[f]) g.moveTo(x(uv[2 * k]), y(uv[2 * k + 1]));
      else g.lineTo(x(uv[2 * k]), y(uv[2 * k + 1]));
    }
    g.closePath();
    if (useTints && tints[f] > 0) {
      g.fillStyle = tintCss[tints[f]];
      g.fill();
    }
    g.stroke();
  }
  const { seams } = layout;
  if (seams && seams.length) {
    g.strokeStyle = 'rgb(255,120,0)';
    g.lineWidth = 2.5;
    g.beginPath();
    for (let i = 0; i + 1 < seams.length; i += 2) {
      const a = seams[i];
      const b = seams[i + 1];
      g.moveTo(x(uv[2 * a]), y(uv[2 * a + 1]));
      g.lineTo(x(uv[2 * b]), y(uv[2 * b + 1]));
    }
    g.stroke();
    g.lineWidth = 1;
  }
  const [rMinU, rMinV, rMaxU, rMaxV] = layout.range;
  g.setLineDash([6, 4]);
  g.strokeStyle = '#d06000';
  g.strokeRect(x(Math.min(rMinU, rMaxU)), y(Math.min(rMinV, rMaxV)), Math.abs(rMaxU - rMinU) * sx,
    Math.abs(rMaxV - rMinV) * sy);
  g.setLineDash([]);
}
