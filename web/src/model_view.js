// The 3D view of the model preview: the model's triangles textured with the new or the current
// uv, the tints of the projection report, the projection arrow, orbit, zoom and fit.
import * as THREE from 'three';
import { OrbitControls } from 'three/examples/jsm/controls/OrbitControls.js';

const vertexShader = `
attribute float tint;
varying vec2 vUv;
varying float vTint;
varying vec3 vNormal;
void main() {
  vUv = uv;
  vTint = tint;
  vNormal = normalize(normalMatrix * normal);
  gl_Position = projectionMatrix * modelViewMatrix * vec4(position, 1.0);
}`;

const fragmentShader = `
uniform sampler2D map;
uniform vec3 color;
uniform float opacity;
uniform bool useTints;
uniform bool tintBack;
uniform bool doubleSided;
uniform vec3 tintColors[5];
uniform vec3 backColor;
varying vec2 vUv;
varying float vTint;
varying vec3 vNormal;
void main() {
  vec3 base;
  if (!gl_FrontFacing && !doubleSided) {
    if (!tintBack) discard;
    base = backColor;
  } else {
    base = texture2D(map, vUv).rgb * color;
    int t = int(vTint + 0.5);
    if (useTints && t > 0) base = mix(base, tintColors[t], 0.6);
  }
  vec3 n = normalize(gl_FrontFacing ? vNormal : -vNormal);
  float light = 0.6 + 0.4 * abs(n.z);
  gl_FragColor = vec4(base * light, opacity);
}`;

export class ModelView {
  constructor(container, palette) {
    this.container = container;
    this.palette = palette;
    this.renderer = new THREE.WebGLRenderer({ antialias: true, preserveDrawingBuffer: true });
    this.renderer.setPixelRatio(window.devicePixelRatio);
    this.renderer.setClearColor(0x2b2f36);
    container.appendChild(this.renderer.domElement);
    this.scene = new THREE.Scene();
    this.perspectiveCamera = new THREE.PerspectiveCamera(40, 1, 0.01, 1000);
    this.orthoCamera = new THREE.OrthographicCamera(-1, 1, 1, -1, -1000, 1000);
    this.camera = this.perspectiveCamera;
    this.controls = new OrbitControls(this.camera, this.renderer.domElement);
    this.controls.addEventListener('change', () => this.render());
    this.tintColors = [new THREE.Color(0, 0, 0)];
    for (const t of palette.tints) this.tintColors[t.tint] = new THREE.Color(...t.color);
    this.backColor = new THREE.Color(...palette.backFace.color);
    this.settings = { useTints: true, tintBack: false, wireframe: false, modelTextures: false };
    this.mesh = null;
    this.arrow = null;
    new ResizeObserver(() => this.resize()).observe(container);
    window.addEventListener('keydown', (e) => {
      if ((e.key === 'f' || e.key === 'F') && e.target === document.body) this.fit();
    });
    this.resize();
  }

  resize() {
    const w = Math.max(1, this.container.clientWidth);
    const h = Math.max(1, this.container.clientHeight);
    this.renderer.setSize(w, h, false);
    this.perspectiveCamera.aspect = w / h;
    this.perspectiveCamera.updateProjectionMatrix();
    this.updateOrtho();
    this.render();
  }

  updateOrtho() {
    const w = Math.max(1, this.container.clientWidth);
    const h = Math.max(1, this.container.clientHeight);
    const distance = this.camera.position.distanceTo(this.controls.target);
    const half = distance * Math.tan(THREE.MathUtils.degToRad(this.perspectiveCamera.fov / 2));
    this.orthoCamera.left = (-half * w) / h;
    this.orthoCamera.right = (half * w) / h;
    this.orthoCamera.top = half;
    this.orthoCamera.bottom = -half;
    this.orthoCamera.updateProjectionMatrix();
  }

  // A new model: its triangles, grouped by material, with one shader material per group.
  setModel(mesh, checkerCanvas) {
    if (this.mesh) {
      this.scene.remove(this.mesh);
      this.mesh.geometry.dispose();
    }
    const geometry = new THREE.BufferGeometry();
    geometry.setAttribute('position', new THREE.BufferAttribute(mesh.positions, 3));
    geometry.setAttribute('normal', new THREE.BufferAttribute(mesh.normals, 3));
    const corners = mesh.positions.length / 3;
    geometry.setAttribute('uv', new THREE.BufferAttribute(new Float32Array(2 * corners), 2));
    geometry.setAttribute('tint', new THREE.BufferAttribute(new Float32Array(corners), 1));
    this.checker = new THREE.CanvasTexture(checkerCanvas);
    this.checker.flipY = false; // row 0 of the image is v = 0, as on the desktop
    this.checker.wrapS = this.checker.wrapT = THREE.RepeatWrapping;
    this.checker.colorSpace = THREE.SRGBColorSpace;
    this.materialInfo = mesh.materials;
    this.images = mesh.materials.map(() => null);
    this.materials = mesh.materials.map((m) => this.makeMaterial(m));
    mesh.groups.forEach((g) => geometry.addGroup(g.first, g.count, g.material));
    this.mesh = new THREE.Mesh(geometry, this.materials);
    this.scene.add(this.mesh);
    const b = mesh.bounds;
    this.box = new THREE.Box3(new THREE.Vector3(b[0], b[1], b[2]), new THREE.Vector3(b[3], b[4], b[5]));
    this.applySettings();
    this.fit();
  }

  makeMaterial(m) {
    return new THREE.ShaderMaterial({
      vertexShader,
      fragmentShader,
      side: THREE.DoubleSide,
      transparent: m.opacity < 1,
      uniforms: {
        map: { value: this.checker },
        color: { value: new THREE.Color(1, 1, 1) },
        opacity: { value: m.opacity },
        useTints: { value: true },
        tintBack: { value: false },
        doubleSided: { value: m.doubleSided },
        tintColors: { value: this.tintColors },
        backColor: { value: this.backColor },
      },
    });
  }

  // The images the user gave for the model's textures (per material, null where none fits).
  setImages(images) {
    this.images = images;
    this.applySettings();
  }

  setUv(uv, tints) {
    if (!this.mesh) return;
    this.mesh.geometry.getAttribute('uv').array.set(uv);
    this.mesh.geometry.getAttribute('uv').needsUpdate = true;
    this.mesh.geometry.getAttribute('tint').array.set(tints);
    this.mesh.geometry.getAttribute('tint').needsUpdate = true;
    this.render();
  }

  setArrow(points) {
    if (this.arrow) {
      this.scene.remove(this.arrow);
      this.arrow.geometry.dispose();
    }
    const geometry = new THREE.BufferGeometry();
    geometry.setAttribute('position', new THREE.BufferAttribute(points, 3));
    this.arrow = new THREE.LineSegments(geometry, new THREE.LineBasicMaterial({ color: 0xff8c1a }));
    this.scene.add(this.arrow);
    this.render();
  }

  applySettings() {
    if (!this.mesh) return;
    this.materials.forEach((material, i) => {
      const u = material.uniforms;
      const image = this.settings.modelTextures ? this.images[i] : null;
      u.map.value = image || this.checker;
      const info = this.materialInfo[i];
      u.color.value.setRGB(...(this.settings.modelTextures ? info.color : [1, 1, 1]));
      u.useTints.value = this.settings.useTints;
      u.tintBack.value = this.settings.tintBack;
      material.wireframe = this.settings.wireframe;
      if (image) image.wrapS = image.wrapT = info.clamp ? THREE.ClampToEdgeWrapping : THREE.RepeatWrapping;
    });
    this.render();
  }

  setPerspective(on) {
    const next = on ? this.perspectiveCamera : this.orthoCamera;
    next.position.copy(this.camera.position);
    next.quaternion.copy(this.camera.quaternion);
    this.camera = next;
    this.controls.object = next;
    this.updateOrtho();
    this.controls.update();
    this.render();
  }

  // Shows the whole model from the front, a little from above and to the right.
  fit() {
    if (!this.box) return;
    const center = this.box.getCenter(new THREE.Vector3());
    const radius = Math.max(1e-6, this.box.getSize(new THREE.Vector3()).length() / 2);
    const distance = radius / Math.sin(THREE.MathUtils.degToRad(this.perspectiveCamera.fov / 2));
    const direction = new THREE.Vector3(0.5, 0.45, 1).normalize();
    this.camera.position.copy(center).addScaledVector(direction, distance);
    this.perspectiveCamera.near = distance / 100;
    this.perspectiveCamera.far = distance * 100;
    this.perspectiveCamera.updateProjectionMatrix();
    this.controls.target.copy(center);
    this.updateOrtho();
    this.controls.update();
    this.render();
  }

  render() {
    this.renderer.render(this.scene, this.camera);
  }
}
