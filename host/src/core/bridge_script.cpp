/*
 * Builds the page-side bridge scripts. A fixed JavaScript template gets the platform transport
 * expression and the per-run key substituted in. emit_script produces the snippet the host
 * evaluates to deliver events to registered listeners. new_bridge_key makes the random key that
 * the host later compares against every request.
 */
#include "core/bridge_script.hpp"

#include <boost/json.hpp>

#include <random>

namespace negova::core {
namespace {

// Defines an immutable, non-enumerable `__NEGOVA_HOST__` once per document.
constexpr std::string_view kTemplate = R"JS((() => {
  'use strict';
  if (Object.prototype.hasOwnProperty.call(window, '__NEGOVA_HOST__')) return;
  const send = @TRANSPORT@;
  const key = @KEY@;
  const listeners = new Map();
  let nextId = 1;
  const invoke = (op, args) => {
    const id = nextId++;
    let text;
    try {
      text = JSON.stringify({ id, op: String(op), args: args === undefined ? {} : args, key });
    } catch (error) {
      return Promise.reject(String(error));
    }
    return Promise.resolve(send(text)).then((answer) => {
      const reply = JSON.parse(answer);
      if (reply.ok) return reply.value;
      throw reply.error;
    });
  };
  const listen = (event, callback) => {
    const name = String(event);
    return invoke('listen', { event: name }).then((id) => {
      if (!listeners.has(name)) listeners.set(name, new Map());
      listeners.get(name).set(id, callback);
      return () => {
        const group = listeners.get(name);
        if (group) group.delete(id);
        return invoke('unlisten', { event: name, id });
      };
    });
  };
  const emit = (event, payload) => {
    const group = listeners.get(event);
    if (!group) return;
    for (const callback of [...group.values()]) {
      try {
        callback({ event, payload });
      } catch (error) {
        console.error('[host] listener failed:', error);
      }
    }
  };
  const host = Object.freeze({ invoke, listen, __emit: emit });
  Object.defineProperty(window, '__NEGOVA_HOST__', { value: host, enumerable: false });
})();
)JS";

// Replaces only the first occurrence. A missing marker leaves the text unchanged.
void replace(std::string& text, std::string_view marker, std::string_view value) {
    const auto at = text.find(marker);
    if (at != std::string::npos) text.replace(at, marker.size(), value);
}

}  // namespace

std::string bridge_script(std::string_view transport, std::string_view key) {
    std::string script(kTemplate);
    // The transport is pasted in as raw JavaScript source, so it must be a complete expression.
    replace(script, "@TRANSPORT@", transport);
    // Serialized as JSON, the key lands as a quoted, escaped string literal.
    replace(script, "@KEY@", boost::json::serialize(boost::json::string(key)));
    return script;
}

std::string emit_script(std::string_view event, std::string_view payload_json) {
    // The guard makes the snippet a no-op when the host object is missing. The payload is inserted
    // verbatim as a JavaScript expression, which is why it must already be JSON.
    return "window.__NEGOVA_HOST__ && window.__NEGOVA_HOST__.__emit(" +
           boost::json::serialize(boost::json::string(event)) + ", " + std::string(payload_json) + ");";
}

// Eight 32-bit words of eight hex digits each give a 64-character key.
std::string new_bridge_key() {
    std::random_device device;
    std::string key;
    constexpr char kHex[] = "0123456789abcdef";
    for (int i = 0; i < 8; ++i) {
        const auto word = device();
        // Nibbles are taken lowest first, so a word of 0x1234abcd contributes "dcba4321".
        for (int shift = 0; shift < 32; shift += 4) key += kHex[(word >> shift) & 0xf];
    }
    return key;
}

}  // namespace negova::core
