// Calls from JavaScript into the core.
//
// Each operation becomes a function on the module object under its own name. Arguments are walked once into a
// compact tape (the same encoding the C++ reader decodes: core/bind/value.hpp) and copied into the module's
// memory; the core reads them, runs the operation and writes the result as a tape, which is decoded back into
// plain values. A raised refusal becomes a JS Error whose message is the refusal text.
//
// Walking values here rather than through per-field embind calls keeps a call to one crossing of the boundary.
// The walk only encodes what the caller holds (numbers, big integers, texts, lists and any other iterables,
// plain objects); every rule about what is acceptable lives in the C++ reader.

(function () {
  var MAX_DEPTH = 100;
  var hasOwn = Object.prototype.hasOwnProperty;
  var MIN64 = BigInt('-9223372036854775808');
  var MAX64 = BigInt('9223372036854775807');

  // ---- encoding arguments ----------------------------------------------------------------------
  var encU8 = new Uint8Array(1 << 14);
  var encDV = new DataView(encU8.buffer);
  var encPos = 0;

  function reserve(n) {
    if (encPos + n <= encU8.length) return;
    var size = encU8.length * 2;
    while (size < encPos + n) size *= 2;
    var next = new Uint8Array(size);
    next.set(encU8.subarray(0, encPos));
    encU8 = next;
    encDV = new DataView(next.buffer);
  }

  // u32 byte length, then UTF-8 (lone surrogates become U+FFFD, as TextEncoder does).
  function putUtf8(s) {
    var n = s.length;
    reserve(4 + n * 3);
    var u8 = encU8;
    var lenAt = encPos;
    var p = encPos + 4;
    for (var i = 0; i < n; i++) {
      var c = s.charCodeAt(i);
      if (c < 0x80) {
        u8[p++] = c;
      } else if (c < 0x800) {
        u8[p++] = 0xc0 | (c >> 6);
        u8[p++] = 0x80 | (c & 63);
      } else {
        if (c >= 0xd800 && c <= 0xdbff && i + 1 < n) {
          var d = s.charCodeAt(i + 1);
          if (d >= 0xdc00 && d <= 0xdfff) {
            var cp = ((c - 0xd800) << 10) + (d - 0xdc00) + 0x10000;
            u8[p++] = 0xf0 | (cp >> 18);
            u8[p++] = 0x80 | ((cp >> 12) & 63);
            u8[p++] = 0x80 | ((cp >> 6) & 63);
            u8[p++] = 0x80 | (cp & 63);
            i++;
            continue;
          }
        }
        if (c >= 0xd800 && c <= 0xdfff) c = 0xfffd;
        u8[p++] = 0xe0 | (c >> 12);
        u8[p++] = 0x80 | ((c >> 6) & 63);
        u8[p++] = 0x80 | (c & 63);
      }
    }
    encDV.setUint32(lenAt, p - lenAt - 4, true);
    encPos = p;
  }

  // Field names repeat on every call: their encoded bytes are kept (a bounded table, since map keys are data).
  var keyBytes = new Map();
  function putKey(k) {
    var b = keyBytes.get(k);
    if (b === undefined) {
      var save = encPos;
      putUtf8(k);
      b = encU8.slice(save, encPos);
      if (keyBytes.size >= 4096) keyBytes.clear();
      keyBytes.set(k, b);
      return;
    }
    var n = b.length;
    reserve(n);
    var u8 = encU8;
    var p = encPos;
    for (var i = 0; i < n; i++) u8[p + i] = b[i];
    encPos = p + n;
  }

  function put(v, depth) {
    switch (typeof v) {
      case 'number':
        reserve(9);
        encU8[encPos] = 4;
        encDV.setFloat64(encPos + 1, v, true);
        encPos += 9;
        return;
      case 'string':
        reserve(1);
        encU8[encPos++] = 7;
        putUtf8(v);
        return;
      case 'boolean':
        reserve(1);
        encU8[encPos++] = v ? 3 : 2;
        return;
      case 'undefined':
        reserve(1);
        encU8[encPos++] = 0;
        return;
      case 'bigint':
        if (v >= MIN64 && v <= MAX64) {
          reserve(9);
          encU8[encPos] = 5;
          encDV.setBigInt64(encPos + 1, v, true);
          encPos += 9;
        } else {
          reserve(1);
          encU8[encPos++] = 6;
        }
        return;
      case 'object':
        if (v === null) {
          reserve(1);
          encU8[encPos++] = 1;
          return;
        }
        if (v instanceof Held) {
          reserve(5);
          encU8[encPos] = 12;
          encDV.setUint32(encPos + 1, v.id, true);
          encPos += 5;
          return;
        }
        // Also stops a value that contains itself.
        if (depth >= MAX_DEPTH) throw new Error('arguments nested too deeply');
        var at, count, i;
        if (Array.isArray(v)) {
          count = v.length;
          reserve(5);
          encU8[encPos] = 8;
          encDV.setUint32(encPos + 1, count, true);
          encPos += 5;
          for (i = 0; i < count; i++) put(v[i], depth + 1);
          return;
        }
        if (typeof v[Symbol.iterator] === 'function') {
          reserve(5);
          at = encPos;
          encU8[at] = 8;
          encPos += 5;
          count = 0;
          for (var item of v) {
            put(item, depth + 1);
            count++;
          }
          encDV.setUint32(at + 1, count, true);
          return;
        }
        // A record: its own enumerable string keys (for-in spares the key array Object.keys would build).
        reserve(5);
        at = encPos;
        encU8[at] = 9;
        encPos += 5;
        count = 0;
        for (var key in v) {
          if (!hasOwn.call(v, key)) continue;
          putKey(key);
          put(v[key], depth + 1);
          count++;
        }
        encDV.setUint32(at + 1, count, true);
        return;
      default:
        reserve(1);
        encU8[encPos++] = 10;
    }
  }

  // ---- decoding results ------------------------------------------------------------------------
  var decU8 = null;
  var decDV = null;
  var decPos = 0;
  var utf8 = typeof TextDecoder !== 'undefined' ? new TextDecoder('utf-8') : null;

  // A little-endian u32 of the result tape (cheaper than a DataView call here).
  function readU32(p) {
    return (decU8[p] | (decU8[p + 1] << 8) | (decU8[p + 2] << 16) | (decU8[p + 3] << 24)) >>> 0;
  }

  // Short texts (field names above all) repeat from call to call: they are looked up by a hash of their bytes
  // and checked byte for byte, so a repeated text costs no new string.
  var textCache = new Map();

  // Where a value sits in an operation's result: the whole result, a record's field or a list's item (by
  // position). The results of one operation repeat place for place from call to call, so each place
  // remembers what it held last: the field names of its record (`first`, the start of a tree of names in
  // order, whose nodes are the places of those fields) and its last short ASCII text. A repeated result then
  // costs a byte comparison per name and text, and no lookups.
  function place(key) {
    return {
      key: key,
      ascii: !/[^\x00-\x7f]/.test(key),
      next: null, // field name -> the place of the field that follows these names
      last: null, // the place that followed last time
      first: null, // the root of the field names of a record held here
      items: null, // the places of a list's items held here
      text: null,
    };
  }
  var MAX_ITEM_PLACES = 64;
  var opPlaces = [];
  // Field names are the core's, but a text map's keys are data: the number of places is bounded.
  var placeCount = 0;
  function counted(p) {
    if (placeCount++ >= 16384) {
      opPlaces = [];
      placeCount = 0;
    }
    return p;
  }

  function getUtf8(n) {
    var start = decPos;
    var end = start + n;
    decPos = end;
    if (n > 32) return utf8.decode(decU8.subarray(start, end));
    var h = n;
    for (var i = start; i < end; i++) {
      var c = decU8[i];
      if (c >= 0x80) return utf8.decode(decU8.subarray(start, end));
      h = (Math.imul(h, 31) + c) | 0;
    }
    var cached = textCache.get(h);
    if (cached !== undefined && cached.length === n) {
      var same = true;
      for (var k = 0; k < n; k++) {
        if (cached.charCodeAt(k) !== decU8[start + k]) {
          same = false;
          break;
        }
      }
      if (same) return cached;
    }
    var s = String.fromCharCode.apply(null, decU8.subarray(start, end));
    if (textCache.size >= 8192) textCache.clear();
    textCache.set(h, s);
    return s;
  }

  function get(at) {
    var t = decU8[decPos++];
    var n, i;
    switch (t) {
      case 1:
        return null;
      case 2:
        return false;
      case 3:
        return true;
      case 4:
        n = decDV.getFloat64(decPos, true);
        decPos += 8;
        return n;
      case 7:
        n = readU32(decPos);
        decPos += 4;
        // A place's text often repeats from call to call (ids, names): compared with the last one first.
        var last = at.text;
        if (last !== null && last.length === n) {
          var equal = true;
          for (i = 0; i < n; i++) {
            if (last.charCodeAt(i) !== decU8[decPos + i]) {
              equal = false;
              break;
            }
          }
          if (equal) {
            decPos += n;
            return last;
          }
        }
        var text = getUtf8(n);
        at.text = n <= 32 && !/[^\x00-\x7f]/.test(text) ? text : null;
        return text;
      case 8:
        n = readU32(decPos);
        decPos += 4;
        var list = new Array(n);
        var items = at.items;
        if (items === null) items = at.items = [];
        for (i = 0; i < n; i++) {
          var j = i < MAX_ITEM_PLACES ? i : MAX_ITEM_PLACES - 1;
          var item = items[j];
          if (item === undefined) item = items[j] = counted(place(''));
          list[i] = get(item);
        }
        return list;
      case 9:
        n = readU32(decPos);
        decPos += 4;
        var record = {};
        var node = at.first;
        if (node === null) node = at.first = counted(place(''));
        for (i = 0; i < n; i++) {
          var len = readU32(decPos);
          decPos += 4;
          var key = null;
          // Records in one place repeat their field names in order: the name that followed the same names last
          // time is compared byte for byte (ASCII names only) before any lookup.
          var expected = node.last;
          if (expected !== null && expected.ascii && expected.key.length === len) {
            var name = expected.key;
            var same = true;
            for (var k = 0; k < len; k++) {
              if (name.charCodeAt(k) !== decU8[decPos + k]) {
                same = false;
                break;
              }
            }
            if (same) {
              key = name;
              decPos += len;
              node = expected;
            }
          }
          if (key === null) {
            key = getUtf8(len);
            if (node.next === null) node.next = new Map();
            var child = node.next.get(key);
            if (child === undefined) {
              child = counted(place(key));
              node.next.set(key, child);
            }
            node.last = child;
            node = child;
          }
          record[key] = get(node);
        }
        return record;
      default:
        return undefined;
    }
  }

  // ---- held values -------------------------------------------------------------------------------
  // A value a caller passes again and again (one item's catalogue, a branch's rules) is handed over once with
  // Module.hold(value) and the returned token passed in its place: the core keeps the decoded value (and the
  // records read from it), so the call carries only what changes. The token stands for the value as it was
  // when held; the core's copy is freed by Module.release(token) or once the token is garbage.
  function Held(id) {
    this.id = id;
    Object.freeze(this);
  }
  var heldRegistry =
    typeof FinalizationRegistry !== 'undefined'
      ? new FinalizationRegistry(function (id) {
          _tavro_release(id);
        })
      : null;

  function hold(value) {
    encPos = 0;
    put(value, 1);
    var ptr = _tavro_input(encPos);
    HEAPU8.set(encU8.subarray(0, encPos), ptr);
    var id = _tavro_hold(encPos);
    if (id < 0) {
      if (decU8 !== HEAPU8) {
        decU8 = HEAPU8;
        decDV = new DataView(HEAPU8.buffer);
      }
      decPos = _tavro_result();
      throw new Error(getUtf8(-1 - id));
    }
    var token = new Held(id);
    if (heldRegistry) heldRegistry.register(token, id, token);
    return token;
  }

  function release(token) {
    if (!(token instanceof Held)) return;
    if (heldRegistry) heldRegistry.unregister(token);
    _tavro_release(token.id);
  }

  function invoke(index, argv) {
    encPos = 0;
    var argc = argv.length;
    reserve(5);
    encU8[0] = 8;
    encDV.setUint32(1, argc, true);
    encPos = 5;
    for (var i = 0; i < argc; i++) put(argv[i], 1);

    var ptr = _tavro_input(encPos);
    HEAPU8.set(encU8.subarray(0, encPos), ptr);
    var r = _tavro_call(index, encPos);
    var at = _tavro_result();
    if (decU8 !== HEAPU8) {
      decU8 = HEAPU8;
      decDV = new DataView(HEAPU8.buffer);
    }
    decPos = at;
    if (r < 0) throw new Error(getUtf8(-1 - r));
    var where = opPlaces[index];
    if (where === undefined) where = opPlaces[index] = counted(place(''));
    return get(where);
  }

  Module.hold = hold;
  Module.release = release;
  Module.describe = function () {
    return JSON.parse(UTF8ToString(_tavro_describe()));
  };

  addOnInit(function () {
    var names = UTF8ToString(_tavro_op_names()).split('\n');
    names.forEach(function (name, index) {
      if (!name) return;
      Module[name] = function () {
        return invoke(index, arguments);
      };
    });
  });
})();
