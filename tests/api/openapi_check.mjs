// The board's description (server/openapi.yaml) as a checker of live answers: which described
// operation a request is, and whether an answer is one its description allows (status, content
// type, body by its schema).
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import Ajv2020 from 'ajv/dist/2020.js';
import YAML from 'yaml';

export const specPath = fileURLToPath(new URL('../../server/openapi.yaml', import.meta.url));
export const spec = YAML.parse(readFileSync(specPath, 'utf8'));

// The document with every local $ref replaced by what it points at (the description has no cycles).
function resolved(node) {
  if (Array.isArray(node)) return node.map(resolved);
  if (!node || typeof node !== 'object') return node;
  if (typeof node.$ref === 'string') {
    const target = node.$ref.replace(/^#\//, '').split('/').reduce((at, key) => at[key], spec);
    return resolved(target);
  }
  return Object.fromEntries(Object.entries(node).map(([k, v]) => [k, resolved(v)]));
}
const paths = resolved(spec.paths);
const ajv = new Ajv2020({ strict: false, allErrors: true });

// Every described operation: method, path template, its parameters and request body schema.
export const operations = Object.entries(paths).flatMap(([template, item]) =>
  Object.entries(item).map(([method, op]) => ({
    method: method.toUpperCase(),
    template,
    op,
    parameters: op.parameters ?? [],
    body: op.requestBody?.content?.['application/json']?.schema,
  })),
);

// The problem with an answer to `operation`, or null when its description allows it.
export function answerProblem(operation, status, contentType, text) {
  const described = operation.op.responses[String(status)] ?? operation.op.responses.default;
  const where = `${operation.method} ${operation.template} -> ${status}`;
  if (!described) return `${where}: a status its description does not list (${text.slice(0, 200)})`;
  const content = described.content;
  if (!content) return text.length ? `${where}: a body where none is described` : null;
  const type = (contentType ?? '').split(';')[0].trim();
  const media = content[type];
  if (!media) return `${where}: content type "${type}", described: ${Object.keys(content).join(', ')}`;
  let body = text;
  if (type === 'application/json') {
    try {
      body = JSON.parse(text);
    } catch {
      return `${where}: not JSON: ${text.slice(0, 200)}`;
    }
  }
  const validate = ajv.compile(media.schema ?? {});
  if (!validate(body)) return `${where}: ${ajv.errorsText(validate.errors)} in ${text.slice(0, 300)}`;
  return null;
}

// Sends a request and checks its answer; returns {status, body, problem}.
export async function call(base, operation, { path, query = '', headers = {}, body } = {}) {
  const init = { method: operation.method, headers: { ...headers } };
  if (body !== undefined) init.body = body;
  // The board takes a POST or PUT only as JSON, an empty one too (a page of another site could
  // otherwise send it as a plain form).
  if (body !== undefined || operation.method === 'POST' || operation.method === 'PUT')
    init.headers['Content-Type'] ??= 'application/json';
  const res = await fetch(base + (path ?? operation.template) + query, init);
  const text = await res.text();
  let json = null;
  try {
    json = JSON.parse(text);
  } catch {}
  return { status: res.status, text, json, problem: answerProblem(operation, res.status, res.headers.get('content-type'), text) };
}

export function operation(method, template) {
  const found = operations.find((o) => o.method === method && o.template === template);
  if (!found) throw new Error(`${method} ${template} is not described`);
  return found;
}
