// The body of an async function that the test runs in a page: it calls
// `command` with the JSON text `args` through the bridge and answers the
// outcome as JSON text.
try {
  return JSON.stringify({ ok: true, value: await window.__VEYRA_INTERNALS__.invoke(command, JSON.parse(args)) });
} catch (e) {
  return JSON.stringify({ ok: false, value: typeof e === 'string' ? e : String(e) });
}
