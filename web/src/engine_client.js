// The page's side of the engine's worker: one promise per command.
export class EngineClient {
  constructor(onProgress) {
    this.worker = new Worker('worker.js');
    this.next = 1;
    this.waiting = new Map();
    this.worker.onmessage = (event) => {
      const { id, result, error, progress } = event.data;
      if (progress !== undefined) {
        onProgress(progress);
        return;
      }
      const entry = this.waiting.get(id);
      if (!entry) return;
      this.waiting.delete(id);
      if (error !== undefined) entry.reject(new Error(error));
      else entry.resolve(result);
    };
  }

  call(command, args = {}, transfer = []) {
    const id = this.next++;
    return new Promise((resolve, reject) => {
      this.waiting.set(id, { resolve, reject });
      this.worker.postMessage({ id, command, ...args }, transfer);
    });
  }
}
