#pragma once

// A whole JSON document as a plain tree, members in document order, numbers as their text as
// written: what the catalogue tools' tests need to compare files and replies.

#include <simdjson.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zorvane {

struct JsonNode {
    enum class Kind { Null, Boolean, Number, String, Array, Object };
    Kind kind = Kind::Null;
    std::string text; // string content, number as written, "true" or "false"
    std::vector<std::pair<std::string, JsonNode>> members; // keys are empty in arrays

    bool isObject() const { return kind == Kind::Object; }

    // First member with this key, as the program reads them; nullptr when there is none.
    const JsonNode* find(std::string_view key) const {
        for (const auto& [name, node] : members) {
            if (name == key) {
                return &node;
            }
        }
        return nullptr;
    }

    std::vector<std::string> keys() const {
        std::vector<std::string> out;
        for (const auto& member : members) {
            out.push_back(member.first);
        }
        return out;
    }
};

namespace detail {

inline JsonNode toJsonNode(simdjson::ondemand::value value) {
    using simdjson::ondemand::json_type;
    JsonNode node;
    switch (value.type().value()) {
    case json_type::object:
        node.kind = JsonNode::Kind::Object;
        for (auto field : value.get_object()) {
            std::string key(field.unescaped_key().value());
            node.members.emplace_back(std::move(key), toJsonNode(field.value()));
        }
        break;
    case json_type::array:
        node.kind = JsonNode::Kind::Array;
        for (auto element : value.get_array()) {
            node.members.emplace_back(std::string(), toJsonNode(element.value()));
        }
        break;
    case json_type::string:
        node.kind = JsonNode::Kind::String;
        node.text = std::string(value.get_string().value());
        break;
    case json_type::number: {
        node.kind = JsonNode::Kind::Number;
        std::string_view token = value.raw_json_token();
        while (!token.empty() &&
               std::string_view(" \t\r\n").find(token.back()) != std::string_view::npos) {
            token.remove_suffix(1);
        }
        node.text = std::string(token);
        value.get_double().value(); // rejects malformed numbers
        break;
    }
    case json_type::boolean:
        node.kind = JsonNode::Kind::Boolean;
        node.text = value.get_bool().value() ? "true" : "false";
        break;
    case json_type::null:
        value.is_null().value();
        break;
    }
    return node;
}

} // namespace detail

// Throws simdjson::simdjson_error on malformed input.
inline JsonNode parseJson(std::string_view text) {
    simdjson::padded_string padded(text);
    simdjson::ondemand::parser parser;
    simdjson::ondemand::document document = parser.iterate(padded);
    return detail::toJsonNode(document.get_value().value());
}

} // namespace zorvane
