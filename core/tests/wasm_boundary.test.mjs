// The WebAssembly way in, as JavaScript callers meet it: what crosses the boundary and how refusals come back.
//   node --test core/tests/wasm_boundary.test.mjs   (after `make wasm`)

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const js = process.env.TAVRO_CORE_JS ?? join(here, '../../build/wasm/core/tavro-core.js');

let core;
before(async () => {
  const factory = createRequire(import.meta.url)(js);
  core = await factory({ wasmBinary: readFileSync(js.replace(/\.js$/, '.wasm')) });
});

const sized = (sizes) => ({ id: 'tea', sizes });

describe('arguments', () => {
  it('take whole numbers as BigInt', () => {
    assert.equal(core.unit_price(sized([{ label: 'S', price: 1500n, is_active: true }])), 1500);
    // Records accept the signed 64-bit range; a whole-result amount is converted without the 2^53 test.
    assert.equal(core.unit_price(sized([{ label: 'S', price: -(2n ** 63n), is_active: true }])), -(2 ** 63));
    assert.throws(() => core.unit_price(sized([{ label: 'S', price: 2n ** 63n, is_active: true }])), {
      message: "invalid SizeView: field 'price' expects a whole number in range",
    });
    assert.equal(core.quantity_milli(2n), 2000);
  });

  it('take lists as arrays or any iterable', () => {
    const sizes = new Set([{ label: 'S', price: 700, is_active: true }]);
    assert.equal(core.unit_price(sized(sizes)), 700);
    function* gen() {
      yield { id: 'b', name: 'B' };
      yield { id: 'a', name: 'A' };
    }
    assert.deepEqual(core.category_order(gen(), 'en'), [1, 0]);
    const byId = new Map([['z', { id: 'z', name: 'Z' }], ['y', { id: 'y', name: 'Y', display_order: 1n }]]);
    assert.deepEqual(core.category_order(byId.values(), 'en'), [0, 1]);
    assert.throws(() => core.category_order(new Map([['x', 1]]).values(), 'en'), {
      message: 'invalid Category: expected a record',
    });
  });

  it('treat undefined as absent and leave out trailing optional arguments', () => {
    const item = sized([{ label: 'S', price: 100, is_active: true, branch_price: undefined }]);
    assert.equal(core.unit_price({ ...item, branch_price: undefined }), 100);
    assert.equal(core.unit_price(item, undefined), 100);
    assert.equal(core.usable_qty(10), 10);
    assert.throws(() => core.unit_price(sized([{ label: undefined, price: 1, is_active: true }])), {
      message: "invalid SizeView: missing field 'label'",
    });
  });

  it('refuse values of the wrong kind', () => {
    for (const [value, message] of [
      ['1', 'expected a number'],
      [null, 'expected a number'],
      [{}, 'expected a number'],
      [() => 1, 'expected a number'],
      [Symbol('x'), 'expected a number'],
    ])
      assert.throws(() => core.scale_qty(value, 1), { message });
    assert.throws(() => core.unit_price(sized('S')), { message: "invalid ItemView: field 'sizes' expects a list" });
    assert.throws(() => core.unit_price(sized([{ label: 'S', price: 10, is_active: 'yes' }])), {
      message: "invalid SizeView: field 'is_active' expects true or false",
    });
  });

  it('carry texts as UTF-8, lone surrogates replaced', () => {
    assert.deepEqual(core.units_of(' صندوق '), [' صندوق ']);
    assert.deepEqual(core.units_of('😀\u00e9'), ['😀\u00e9']);
    assert.deepEqual(core.units_of('a\ud800b'), ['a\ufffdb']);
    assert.deepEqual(core.unit_spec('\u3000KG\u00a0'), ['mass', 1000]);
  });

  it('stop at a value that contains itself, and the core goes on working', () => {
    const loop = { id: 'x' };
    loop.sizes = [loop];
    assert.throws(() => core.unit_price(loop), { message: 'arguments nested too deeply' });
    assert.equal(core.convert(1, 'kg', 'g'), 1000);
  });

  it('grow for large arguments', () => {
    const sizes = Array.from({ length: 20000 }, (_, i) => ({ label: `size-${i}`, price: 100000 - i, is_active: true }));
    assert.equal(core.unit_price(sized(sizes), 'size-5'), 99995);
    assert.equal(core.unit_price(sized(sizes)), 100000 - 19999);
    const names = Array.from({ length: 5000 }, (_, i) => ({ id: `c${i}`, name: 'ب'.repeat(50) + String(5000 - i) }));
    assert.equal(core.category_order(names, 'ar').length, 5000);
  });
});

describe('results', () => {
  it('keep non-finite numbers', () => {
    assert.ok(Number.isNaN(core.convert(NaN, 'kg', 'g')));
    assert.equal(core.scale_qty(2, Infinity), Infinity);
    assert.equal(core.usable_qty(-Infinity, 50), -Infinity);
    assert.equal(core.quantity_dec(NaN), 0);
  });

  it('are plain records with fields in order', () => {
    const r = core.price_line(
      { item: sized([{ label: 'S', price: 1, is_active: true }]), options: [{ id: 'o', name: 'O', kind: 'k', price: 5 }] },
      { options: [{ id: 'o', quantity: 2n }] },
    );
    assert.deepEqual(Object.keys(r), ['unit_price', 'options', 'optionals', 'option_total', 'optional_total', 'notes']);
    assert.equal(Object.getPrototypeOf(r), Object.prototype);
    assert.equal(r.option_total, 10);
    assert.equal(r.options[0].quantity, 2);
  });

  it('raise refusals as Error instances', () => {
    try {
      core.unit_price({});
      assert.fail('no refusal');
    } catch (e) {
      assert.ok(e instanceof Error);
      assert.equal(e.message, "invalid ItemView: missing field 'id'");
    }
  });

  it('refuse a record integer beyond 2^53 - 1', () => {
    const catalog = { item: { id: 'x' }, options: [{ id: 'o', name: 'O', kind: 'k', price: 2n ** 62n }] };
    assert.throws(() => core.price_options(catalog, { options: [{ id: 'o' }] }), {
      message: 'result integer beyond 2^53 - 1 in magnitude',
    });
  });
});

describe('held values', () => {
  const catalog = () => ({
    item: { id: 'tea', sizes: [{ label: 'S', price: 1500, is_active: true }] },
    options: [{ id: 'lemon', name: 'Lemon', kind: 'extra', price: 200 }],
  });

  it('stand for the value as it was when held, whatever the caller changes afterwards', () => {
    const value = catalog();
    const held = core.hold(value);
    const want = core.price_line(catalog(), { size_label: 'S', options: [{ id: 'lemon' }] });
    value.options[0].price = 900;
    value.item.sizes = [];
    assert.deepEqual(core.price_line(held, { size_label: 'S', options: [{ id: 'lemon' }] }), want);
    core.release(held);
  });

  it('raise a bad value on every use, and hand-bound operations read them as well', () => {
    const held = core.hold({ item: { id: 'tea', sizes: [{ label: 'S', price: 1.5 }] } });
    for (let i = 0; i < 2; i++)
      assert.throws(() => core.price_line(held, {}), {
        message: "invalid SizeView: field 'price' expects a whole number in range",
      });
    core.release(held);
    const lines = core.hold([{ qty: 2, cost_per_unit: 150 }]);
    assert.deepEqual(core.recipe_cost(lines), { piastres: 300, complete: true });
    core.release(lines);
  });

  it('are refused after release, and only where an argument may stand', () => {
    const held = core.hold(catalog());
    core.release(held);
    assert.throws(() => core.price_line(held, {}), { message: 'a held value was used after it was released' });
    const item = core.hold(catalog().item);
    assert.throws(() => core.price_line({ item, options: [] }, {}), { message: 'invalid ItemView: expected a record' });
    core.release(item);
  });
});
