// The record's bytes: each field at its fixed offset, strings as a length
// byte and the text. Never a copy of a struct's memory.
#include "config/config_codec.h"

#include <cstddef>

#include "config/config_file.h"

namespace tolma {

namespace {

using RecordBytes = std::array<std::uint8_t, kConfigRecordSize>;

// The field layout of TOLMA.CFG.
constexpr std::size_t kUserNameAt = 0;
constexpr std::size_t kPgpPathAt = 80;
constexpr std::size_t kEditorPathAt = 160;
constexpr std::size_t kSignatureFileAt = 240;
constexpr std::size_t kKludgeLineAt = 320;
constexpr std::size_t kViewerPathAt = 325;
constexpr std::size_t kAutoDetectAt = 405;
constexpr std::size_t kDefaultTagFileAt = 406;
constexpr std::size_t kAfterEditUtilAt = 486;
constexpr std::size_t kTagPathAt = 566;
constexpr std::size_t kSpellCheckerAt = 646;

// The bytes after a string's length are written as zeros, so no tail of an
// earlier, longer value reaches the file.
template <std::size_t N>
void PutString(RecordBytes& bytes, std::size_t at, const Text<N>& text) {
    bytes[at] = static_cast<std::uint8_t>(text.size());
    for (std::size_t i = 0; i < N; ++i)
        bytes[at + 1 + i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0;
}

// A length byte larger than the field's capacity is cut to the capacity:
// nothing is ever read beyond the field.
template <std::size_t N>
void GetString(const RecordBytes& bytes, std::size_t at, Text<N>& text) {
    std::size_t length = bytes[at] < N ? bytes[at] : N;
    text = std::string_view(reinterpret_cast<const char*>(bytes.data() + at + 1), length);
}

}  // namespace

RecordBytes EncodeConfigRecord(const ConfigRecord& record) {
    RecordBytes bytes{};
    PutString(bytes, kUserNameAt, record.UserName);
    PutString(bytes, kPgpPathAt, record.PgpPath);
    PutString(bytes, kEditorPathAt, record.EditorPath);
    PutString(bytes, kSignatureFileAt, record.SignatureFile);
    PutString(bytes, kKludgeLineAt, record.KludgeLine);
    PutString(bytes, kViewerPathAt, record.ViewerPath);
    bytes[kAutoDetectAt] = record.AutoDetect ? 1 : 0;
    PutString(bytes, kDefaultTagFileAt, record.DefaultTagFile);
    PutString(bytes, kAfterEditUtilAt, record.AfterEditUtil);
    PutString(bytes, kTagPathAt, record.TagPath);
    PutString(bytes, kSpellCheckerAt, record.SpellChecker);
    return bytes;
}

ConfigRecord DecodeConfigRecord(const RecordBytes& bytes) {
    ConfigRecord record;
    GetString(bytes, kUserNameAt, record.UserName);
    GetString(bytes, kPgpPathAt, record.PgpPath);
    GetString(bytes, kEditorPathAt, record.EditorPath);
    GetString(bytes, kSignatureFileAt, record.SignatureFile);
    GetString(bytes, kKludgeLineAt, record.KludgeLine);
    GetString(bytes, kViewerPathAt, record.ViewerPath);
    record.AutoDetect = bytes[kAutoDetectAt] != 0;
    GetString(bytes, kDefaultTagFileAt, record.DefaultTagFile);
    GetString(bytes, kAfterEditUtilAt, record.AfterEditUtil);
    GetString(bytes, kTagPathAt, record.TagPath);
    GetString(bytes, kSpellCheckerAt, record.SpellChecker);
    return record;
}

}  // namespace tolma
