/*
 * Turns the catalogue service's JSON replies into catalogue data, reading each body once with
 * simdjson's on-demand parser. Each public parser hands parseReply a walker for the "data" object,
 * and parseReply checks the envelope around it; a syntax error or an unexpected shape becomes an
 * empty optional. The helpers read members as views into the parser's buffers and throw Malformed
 * on an unexpected type, which only parseReply catches. Parsers that take a sink call it for each
 * entry as it is read, before the rest of the body is checked, so a sink may already have acted on
 * a reply that is then rejected.
 */
#include "app/core/sync/replies.h"

#include <simdjson.h>

#include <array>
#include <string_view>

namespace zorvane {

namespace {

using simdjson::ondemand::json_type;
using simdjson::ondemand::object;
using simdjson::ondemand::value;

// A payload that does not have the expected shape.
struct Malformed {};

QString fromUtf8(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QString keyOf(simdjson::ondemand::field& field) {
    return fromUtf8(field.unescaped_key().value());
}

object objectOf(value v) {
    if (v.type().value() != json_type::object)
        throw Malformed{};
    return v.get_object().value();
}

// The raw token of a number can end with whitespace that follows it in the body, for example "30 "
// before a comma. Only trailing spaces, tabs and line breaks are cut, so the number stays as
// written: 1e2 is kept as "1e2", not converted.
std::string_view trimmedToken(value v) {
    std::string_view token = v.raw_json_token();
    while (!token.empty() && (token.back() == ' ' || token.back() == '\t' || token.back() == '\n' ||
                              token.back() == '\r'))
        token.remove_suffix(1);
    return token;
}

// A text or number as UTF-8 (a string's content, or a number as written), without a copy:
// valid while the reply is being read. Anything else (null, true, an object) is no value of
// ours: read as text it would put "null" into the catalogue.
std::string_view scalarView(value v) {
    switch (v.type().value()) {
    case json_type::string:
        return v.get_string().value();
    case json_type::number:
        return trimmedToken(v);
    default:
        throw Malformed{};
    }
}

bool isTextOrNumber(json_type type) {
    return type == json_type::string || type == json_type::number;
}

// Scans every member once, because on-demand fields can only be read in order. Each name takes the
// first member with that key; later duplicates and unknown keys are skipped. A missing name, or a
// named value that is not text or a number, throws Malformed. For example, names {"id","name"}
// over {"name":"x","id":3,"id":4} give {"3","x"}.
template <size_t N>
std::array<std::string_view, N> memberViews(value entry,
                                            const std::array<std::string_view, N>& names) {
    std::array<std::string_view, N> out;
    std::array<bool, N> seen{};
    for (simdjson::ondemand::field field : objectOf(entry)) {
        const std::string_view key = field.unescaped_key().value();
        for (size_t i = 0; i < N; ++i) {
            if (!seen[i] && key == names[i]) {
                out[i] = scalarView(field.value());
                seen[i] = true;
                break;
            }
        }
    }
    for (bool s : seen)
        if (!s)
            throw Malformed{};
    return out;
}

QByteArrayView bytes(std::string_view s) {
    return QByteArrayView(s.data(), qsizetype(s.size()));
}

QString scalarText(value v) {
    return fromUtf8(scalarView(v));
}

// The named members of an entry object as text, first occurrence of each; all must be present.
template <size_t N>
std::array<QString, N> members(value entry, const std::array<std::string_view, N>& names) {
    const auto views = memberViews(entry, names);
    std::array<QString, N> out;
    for (size_t i = 0; i < N; ++i)
        out[i] = fromUtf8(views[i]);
    return out;
}

// Only the first "success" member and the first "data" member count, and other keys are skipped.
// success may be a boolean or a number, where non-zero means true: 1 or 0.5 is true and 0 is
// false. The data walker runs whatever success says, so sinks also fire for a reply with success
// false, which then comes back empty. Exceptions other than simdjson's and Malformed, such as one
// thrown by a sink, propagate to the caller.
template <typename Parse>
auto parseReply(const QByteArray& body, Parse&& parseData)
    -> std::optional<decltype(parseData(std::declval<object>()))> {
    using Data = decltype(parseData(std::declval<object>()));
    try {
        simdjson::ondemand::parser parser;
        // The body is copied into a padded_string because simdjson reads past the end of its input
        // and needs that padding.
        const simdjson::padded_string json(body.constData(), static_cast<size_t>(body.size()));
        simdjson::ondemand::document doc = parser.iterate(json);
        object root = doc.get_object().value();
        std::optional<bool> success;
        std::optional<Data> data;
        bool sawData = false;
        for (simdjson::ondemand::field field : root) {
            const std::string_view key = field.unescaped_key().value();
            if (key == "success" && !success) {
                value v = field.value();
                switch (v.type().value()) {
                case json_type::boolean:
                    success = v.get_bool().value();
                    break;
                case json_type::number:
                    success = v.get_double().value() != 0.0;
                    break;
                default:
                    return std::nullopt; // a string, null, object or array is no truth value
                }
            } else if (key == "data" && !sawData) {
                sawData = true;
                data = parseData(objectOf(field.value()));
            }
        }
        // Anything after the object makes the body something other than one JSON object.
        if (doc.current_location().error() != simdjson::OUT_OF_BOUNDS)
            return std::nullopt;
        // A reply with no success member counts as failed.
        if (!success.value_or(false) || !data)
            return std::nullopt;
        return data;
    } catch (const simdjson::simdjson_error&) {
        return std::nullopt;
    } catch (const Malformed&) {
        return std::nullopt;
    }
}

} // namespace

std::optional<OrderedMap<QString>> parseVersionsReply(const QByteArray& body) {
    return parseReply(body, [](object data) {
        OrderedMap<QString> versions;
        for (simdjson::ondemand::field field : data) {
            const QString key = keyOf(field);
            value v = field.value();
            // A version that is neither text nor number cannot be compared: it counts as
            // missing, and that data set is asked for.
            if (isTextOrNumber(v.type().value()))
                versions.append(key, scalarText(v));
        }
        return versions;
    });
}

// Each key under data is one language entry with id, name and hidden members; the key is stored as
// well, apart from the id member.
std::optional<std::vector<LanguageEntry>> parseLanguagesReply(const QByteArray& body) {
    static constexpr std::array<std::string_view, 3> names{"id", "name", "hidden"};
    return parseReply(body, [](object data) {
        std::vector<LanguageEntry> entries;
        for (simdjson::ondemand::field field : data) {
            LanguageEntry entry;
            entry.key = keyOf(field);
            const auto m = members(field.value(), names);
            entry.language = Language{m[0], m[1]};
            // Only the exact text "1" hides a language; a number 1 reads as "1" too. The string
            // "true", or 2, leaves it visible, and a boolean value makes the whole reply
            // malformed.
            entry.hidden = m[2] == QLatin1String("1");
            entries.push_back(std::move(entry));
        }
        return entries;
    });
}

std::optional<OrderedMap<TextTable>> parseTextsReply(const QByteArray& body, const TextSink& sink) {
    return parseReply(body, [&](object data) {
        OrderedMap<TextTable> texts;
        for (simdjson::ondemand::field language : data) {
            const QString languageId = keyOf(language);
            // Each language's object maps text ids to texts. A text that is neither a string nor a
            // number throws Malformed, which rejects the whole reply even after the sink has taken
            // earlier texts.
            TextTable& map = texts.append(languageId, TextTable{});
            for (simdjson::ondemand::field text : objectOf(language.value())) {
                const QString id = keyOf(text);
                const QString stored = scalarText(text.value());
                map.append(id, stored);
                if (sink)
                    sink(languageId, id, stored);
            }
        }
        return texts;
    });
}

std::optional<OrderedMap<Library>> parseLibrariesReply(const QByteArray& body) {
    static constexpr std::array<std::string_view, 2> names{"id", "lib_id"};
    return parseReply(body, [](object data) {
        OrderedMap<Library> programs;
        for (simdjson::ondemand::field field : data) {
            const QString key = keyOf(field);
            const auto m = members(field.value(), names);
            programs.append(key, Library{m[0], m[1]});
        }
        return programs;
    });
}

// Reads program, then step, then {value, duration, order_id}. The step table gets value and
// duration, while order_id only reaches the sink. The views handed to the sink are good only
// during the call, since stepId and the member views point into the parser's buffers.
std::optional<StepTable> parseStepsReply(const QByteArray& body, const StepSink& sink) {
    static constexpr std::array<std::string_view, 3> names{"value", "duration", "order_id"};
    return parseReply(body, [&](object data) {
        StepTable::Builder steps;
        for (simdjson::ondemand::field program : data) {
            const std::string_view programId = program.unescaped_key().value();
            // The key's text is gone once the steps are read: keep it for the rows.
            const std::string programKey(programId);
            const QString id = fromUtf8(programId);
            for (simdjson::ondemand::field step : objectOf(program.value())) {
                const std::string_view stepId = step.unescaped_key().value();
                const auto m = memberViews(step.value(), names);
                steps.add(id, bytes(m[0]), bytes(m[1]));
                if (sink)
                    sink({bytes(programKey), bytes(stepId), bytes(m[0]), bytes(m[1]), bytes(m[2])});
            }
        }
        return steps.finish();
    });
}

// The views of each sink call die with that call, so each row is copied into QStrings as it comes.
std::optional<StepsData> parseStepsReply(const QByteArray& body) {
    std::vector<StepRow> rows;
    auto steps = parseStepsReply(body, [&](const StepView& step) {
        rows.push_back({QString::fromUtf8(step.stepId), QString::fromUtf8(step.value),
                        QString::fromUtf8(step.duration), QString::fromUtf8(step.orderId)});
    });
    if (!steps)
        return std::nullopt;
    return StepsData{std::move(*steps), std::move(rows)};
}

// Libraries nest categories, which nest programs that carry lib_id2 and lib_id3. Each program also
// goes into the flat rows list in reply order, and the sink gets that newest row. A later push may
// move the vector, so the reference is only good during the call.
std::optional<ProgramsData> parseProgramsReply(const QByteArray& body, const GroupSink& sink) {
    static constexpr std::array<std::string_view, 2> names{"lib_id2", "lib_id3"};
    return parseReply(body, [&](object data) {
        ProgramsData out;
        for (simdjson::ondemand::field library : data) {
            const QString libraryId = keyOf(library);
            OrderedMap<ProgramList>& categories =
                out.programs.append(libraryId, OrderedMap<ProgramList>{});
            for (simdjson::ondemand::field category : objectOf(library.value())) {
                const QString categoryKey = keyOf(category);
                ProgramList& programs = categories.append(categoryKey, ProgramList{});
                for (simdjson::ondemand::field program : objectOf(category.value())) {
                    const QString programId = keyOf(program);
                    const auto m = members(program.value(), names);
                    ProgramRecord record;
                    record.nameId = m[0];
                    record.extraId = m[1];
                    programs.append(programId, record);
                    out.rows.push_back({libraryId, categoryKey, programId, m[0], m[1]});
                    if (sink)
                        sink(out.rows.back());
                }
            }
        }
        return out;
    });
}

} // namespace zorvane
