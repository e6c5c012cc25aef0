/*
 * Writes and parses JSON with one fixed set of jsoncpp options, the indentation alone telling the
 * compact form from the styled one.
 */
#include "jsonstore/QvJsonText.h"

#include <exception>

namespace qv {
namespace {

std::string Write(const Json::Value& value, const char* indentation) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = indentation;
    // Comments need the line breaks of the styled form; in a one-line document a "//" comment
    // would swallow everything after it.
    builder["commentStyle"] = *indentation == '\0' ? "None" : "All";
    builder["emitUTF8"] = true;
    builder["enableYAMLCompatibility"] = false;
    builder["dropNullPlaceholders"] = false;
    std::string text = Json::writeString(builder, value);
    text.push_back('\n');
    return text;
}

}  // namespace

std::string WriteCompactJson(const Json::Value& value) {
    return Write(value, "");
}

std::string WriteStyledJson(const Json::Value& value) {
    return Write(value, "   ");
}

bool ParseJson(std::string_view text, Json::Value& root) {
    Json::Reader reader;
    try {
        // The data pointer of an empty view may be null, so the reader gets an empty literal to
        // point into instead.
        const char* begin = text.empty() ? "" : text.data();
        return reader.parse(begin, begin + text.size(), root, true);
    } catch (const std::exception&) {
        // The reader throws past its nesting limit instead of reporting an error.
        return false;
    }
}

}  // namespace qv
