// Generated requests to every described route of a live board (LB_API_URL) for a bounded time
// (LB_API_FUZZ_SECONDS, 60 unless set): path and query parameters near and far from their
// patterns, bodies of the described shape with hostile fields, any JSON, any text. No answer may
// be a 5xx or one the description does not list.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import fc from 'fast-check';
import { call, operations } from './openapi_check.mjs';

const base = process.env.LB_API_URL;
const seconds = Number(process.env.LB_API_FUZZ_SECONDS ?? 60);
const game = readFileSync(new URL('../replay/data/bot_game.lbr', import.meta.url)).toString('base64url');

const text = fc.oneof(fc.string(), fc.string({ unit: 'grapheme' }), fc.constantFrom('', ' ', '..', '%00', '\u0000', "' OR 1=1 --"));
const hex32 = fc.stringMatching(/^[0-9a-f]{32}$/);
const number = fc.oneof(fc.integer(), fc.constantFrom(0, -1, 1, 2 ** 31, 2 ** 53, 1e300, 0.5), fc.double());
const board = fc.oneof(fc.constantFrom('all', 'daily-20261224', 'daily-20260230', 'daily-99999999'), text);
const replay = fc.oneof(fc.constant(game), fc.base64String().map((s) => s.replace(/\+/g, '-').replace(/\//g, '_').replace(/=/g, '')), text);
const anyValue = fc.oneof(text, number, fc.boolean(), fc.constant(null), fc.array(fc.integer(), { maxLength: 3 }), fc.dictionary(fc.string(), fc.integer(), { maxKeys: 2 }));

// A value for a path or query parameter of `schema`.
function parameter(schema) {
  const near = schema?.pattern ? fc.stringMatching(new RegExp(schema.pattern)) : text;
  return fc.oneof(near, text, number.map(String));
}

// A body for `schema`: its own fields with generated values, sometimes one hostile, or anything.
function body(schema) {
  const fields = {
    player: fc.oneof(hex32, text),
    score: number,
    replay,
    board,
    name: fc.oneof(fc.string({ minLength: 1, maxLength: 16 }), text),
  };
  const shaped = fc.record(
    Object.fromEntries(Object.keys(schema?.properties ?? {}).map((k) => [k, fc.oneof(fields[k] ?? anyValue, anyValue)])),
    { requiredKeys: [] },
  );
  return fc.oneof(
    { weight: 4, arbitrary: shaped.map((o) => JSON.stringify(o)) },
    { weight: 1, arbitrary: fc.json() },
    { weight: 1, arbitrary: text },
  );
}

function request(operation) {
  const pathParams = operation.parameters.filter((p) => p.in === 'path');
  const queryParams = operation.parameters.filter((p) => p.in === 'query');
  return fc.record({
    path: fc.tuple(...pathParams.map((p) => parameter(p.schema))).map((values) => {
      let path = operation.template;
      pathParams.forEach((p, i) => (path = path.replace(`{${p.name}}`, encodeURIComponent(values[i]))));
      return path;
    }),
    query: fc.tuple(...queryParams.map((p) => fc.option(parameter(p.schema)))).map((values) => {
      const q = new URLSearchParams();
      queryParams.forEach((p, i) => values[i] !== null && q.set(p.name, values[i]));
      const s = q.toString();
      return s ? `?${s}` : '';
    }),
    headers: fc.oneof(fc.constant({}), text.map((t) => ({ Authorization: `Bearer ${t.replace(/[^\x21-\x7e]/g, '')}` }))),
    body: operation.method === 'GET' ? fc.constant(undefined) : body(operation.body),
  });
}

test(`generated requests for ${seconds} s: every answer described, none a 5xx`, async () => {
  assert.ok(base, 'LB_API_URL is the board to check');
  if (seconds <= 0) return;
  // The operator's page comes with the serving layer's figures; a server without it is not fuzzed there.
  const described = (await fetch(base + '/metrics')).status === 404 ? operations.filter((o) => o.template !== '/metrics') : operations;
  let sent = 0;
  const statuses = {};
  const property = fc.asyncProperty(
    fc.constantFrom(...described).chain((op) => request(op).map((r) => [op, r])),
    async ([op, r]) => {
      const answer = await call(base, op, r);
      ++sent;
      statuses[answer.status] = (statuses[answer.status] ?? 0) + 1;
      assert.ok(answer.status < 500, `${op.method} ${r.path}${r.query}: ${answer.status} ${answer.text}`);
      assert.equal(answer.problem, null, `${r.path}${r.query} ${r.body ?? ''}: ${answer.problem}`);
    },
  );
  await fc.assert(property, { numRuns: 1e9, interruptAfterTimeLimit: seconds * 1000, markInterruptAsFailure: false });
  console.log(`fuzz: ${sent} requests, by status ${JSON.stringify(statuses)}`);
  assert.ok(sent > 0);
});
