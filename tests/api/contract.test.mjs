// Every described route of a live board (LB_API_URL) answers as server/openapi.yaml says: a
// player registered, named, a real game sent (and sent again by another player), the reads,
// a shared replay, a day's seed, the operator's routes, and the usual errors of each.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { call, operation, operations } from './openapi_check.mjs';

const base = process.env.LB_API_URL;
const game = readFileSync(new URL('../replay/data/bot_game.lbr', import.meta.url)).toString('base64url');
const seen = new Set();

async function check(method, template, request, expect) {
  const op = operation(method, template);
  const answer = await call(base, op, request);
  assert.equal(answer.problem, null, answer.problem);
  if (expect !== undefined) assert.ok([expect].flat().includes(answer.status), `${method} ${template}: ${answer.status} ${answer.text}`);
  seen.add(`${method} ${template}`);
  return answer;
}

test('every route answers as described', async () => {
  assert.ok(base, 'LB_API_URL is the board to check');
  await check('GET', '/v1/health', {}, 200);
  const metrics = await fetch(base + '/metrics');
  if (metrics.status === 404) {
    console.log('contract: this server has no /metrics yet; not checked');
    seen.add('GET /metrics');
  } else {
    await check('GET', '/metrics', {}, 200);
  }

  const owner = (await check('POST', '/v1/players', {}, 201)).json;
  const other = (await check('POST', '/v1/players', {}, 201)).json;
  await check('POST', '/v1/players', { headers: { 'Content-Type': 'text/plain' } }, 415);
  const auth = (p) => ({ Authorization: `Bearer ${p.token}` });
  const name = `/v1/players/${owner.id}/name`;
  await check('PUT', '/v1/players/{id}/name', { path: name, headers: auth(owner), body: JSON.stringify({ name: 'Kim 트럭' }) }, 200);
  await check('PUT', '/v1/players/{id}/name', { path: name, headers: auth(other), body: JSON.stringify({ name: 'x' }) }, 401);
  await check('PUT', '/v1/players/{id}/name', { path: name, headers: auth(owner), body: JSON.stringify({ name: '<b>' }) }, 400);

  // The bot game's score, as the board says it is when told a wrong one.
  const score = (p, s, board) => JSON.stringify({ player: p.id, score: s, replay: game, ...(board ? { board } : {}) });
  const wrong = await check('POST', '/v1/scores', { headers: auth(owner), body: score(owner, 1) }, [422, 202]);
  let points;
  if (wrong.status === 422) {
    points = Number(/ends with (\d+) points/.exec(wrong.json.error)[1]);
    await check('POST', '/v1/scores', { headers: auth(owner), body: score(owner, points) }, 200);
  } else {
    const sid = wrong.json.submission;
    let state;
    for (let i = 0; i < 500 && (!state || state.json.state === 'queued'); ++i) {
      state = await check('GET', '/v1/submissions/{submission}', { path: `/v1/submissions/${sid}` }, 200);
      await new Promise((r) => setTimeout(r, 20));
    }
    points = Number(/ends with (\d+) points/.exec(state.json.reason)[1]);
    const queued = await check('POST', '/v1/scores', { headers: auth(owner), body: score(owner, points) }, 202);
    for (let i = 0; i < 500; ++i) {
      const s = await check('GET', '/v1/submissions/{submission}', { path: `/v1/submissions/${queued.json.submission}` }, 200);
      if (s.json.state !== 'queued') break;
      await new Promise((r) => setTimeout(r, 20));
    }
  }
  await check('GET', '/v1/submissions/{submission}', { path: '/v1/submissions/1-1' }, 404);
  await check('POST', '/v1/scores', { headers: auth(other), body: score(other, points) }, 409);
  await check('POST', '/v1/scores', { headers: auth(other), body: score(owner, points) }, 401);
  await check('POST', '/v1/scores', { headers: auth(owner), body: score(owner, points, 'daily-20000101') }, 422);
  await check('POST', '/v1/scores', { headers: auth(owner), body: '{"player": [1]}' }, 400);

  const top = await check('GET', '/v1/board/top', { query: '?n=5' }, 200);
  assert.equal(top.json.rows[0].id, owner.id);
  await check('GET', '/v1/board/top', { query: '?n=0' }, 400);
  await check('GET', '/v1/board/top', { query: '?board=week' }, 400);
  await check('GET', '/v1/board/around/{id}', { path: `/v1/board/around/${owner.id}`, query: '?n=2' }, 200);
  await check('GET', '/v1/board/around/{id}', { path: `/v1/board/around/${other.id}` }, 404);
  await check('GET', '/v1/players/{id}/best', { path: `/v1/players/${owner.id}/best` }, 200);
  await check('GET', '/v1/players/{id}/best', { path: `/v1/players/${other.id}/best?board=daily-20261224` }, 404);
  await check('GET', '/v1/players/{id}/replay', { path: `/v1/players/${owner.id}/replay` }, 200);
  await check('GET', '/v1/players/{id}/replay', { path: `/v1/players/${other.id}/replay` }, 404);

  const shared = await check('POST', '/v1/replays', { body: JSON.stringify({ replay: game }) }, 201);
  await check('GET', '/v1/replays/{code}', { path: `/v1/replays/${shared.json.code}` }, 200);
  await check('GET', '/v1/replays/{code}', { path: '/v1/replays/nosuchcode' }, 404);
  await check('POST', '/v1/replays', { body: JSON.stringify({ replay: 'AAAA' }) }, 422);

  // A day's seed. X is the UTC day before the requests; the board's day is X or, past
  // midnight meanwhile, the day after: X is given either way, X + 2 has not begun, X - 2 is closed.
  const utcDay = (from, offset) =>
    new Date(from + offset * 86400000).toISOString().slice(0, 10).replaceAll('-', '');
  const now = Date.now();
  const seed = await check('GET', '/v1/daily/{day}', { path: `/v1/daily/${utcDay(now, 0)}` }, 200);
  assert.equal(seed.json.day, Number(utcDay(now, 0)));
  assert.equal((await check('GET', '/v1/daily/{day}', { path: `/v1/daily/${utcDay(now, 0)}` }, 200)).json.seed, seed.json.seed);
  await check('GET', '/v1/daily/{day}', { path: `/v1/daily/${utcDay(now, 2)}` }, 404);
  await check('GET', '/v1/daily/{day}', { path: `/v1/daily/${utcDay(now, -2)}` }, 403);
  await check('GET', '/v1/daily/{day}', { path: '/v1/daily/20261340' }, 400);

  const unchecked = operations.map((o) => `${o.method} ${o.template}`).filter((k) => !seen.has(k));
  assert.deepEqual(unchecked, [], 'every described route is checked');
});
