// Turns a call's payload into a request body: bytes as they are, anything
// else as JSON.
(value) => {
  if (value instanceof ArrayBuffer || ArrayBuffer.isView(value)) {
    return { contentType: 'application/octet-stream', data: value };
  }
  // A plain array of byte values is sent as those bytes.
  if (Array.isArray(value)) {
    let bytes = true;
    for (let i = 0; i < value.length && bytes; ++i) {
      const item = value[i];
      bytes = Number.isInteger(item) && item >= 0 && item <= 255;
    }
    if (bytes) return { contentType: 'application/octet-stream', data: new Uint8Array(value) };
  }
  const data = JSON.stringify(value, (_key, item) => {
    if (item instanceof Map) return Object.fromEntries(item.entries());
    if (item instanceof Uint8Array) return Array.from(item);
    if (item instanceof ArrayBuffer) return Array.from(new Uint8Array(item));
    if (item !== null && typeof item === 'object' && '__VEYRA_TO_IPC_KEY__' in item) {
      return item['__VEYRA_TO_IPC_KEY__']();
    }
    return item;
  });
  return { contentType: 'application/json', data };
}
