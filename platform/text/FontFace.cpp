/*
 * Opens scalable fonts through FreeType from a path or from bytes in memory; both ways end in
 * finish, which rejects the face with a reason or wraps it. finish owns the FT_Face it is given
 * and releases it when it rejects it. A wrapped face is released by the destructor, so it must go
 * before its FT_Library does.
 */
#include "platform/text/FontFace.h"

#include <utility>

namespace platform {

FontFace::~FontFace() {
    if (face_) FT_Done_Face(face_);
}

std::unique_ptr<FontFace> FontFace::openFile(FT_Library library, const String& path, String& error) {
    FT_Face face = nullptr;
    FT_Error err = FT_New_Face(library, path.c_str(), 0, &face);
    return finish(err, face, {}, error);
}

std::unique_ptr<FontFace> FontFace::openMemory(FT_Library library, std::vector<uint8_t> bytes,
                                               String& error) {
    FT_Face face = nullptr;
    FT_Error err = bytes.empty() ? FT_Err_Invalid_Stream_Operation
                                 : FT_New_Memory_Face(library, bytes.data(),
                                                      static_cast<FT_Long>(bytes.size()), 0, &face);
    return finish(err, face, std::move(bytes), error);
}

std::unique_ptr<FontFace> FontFace::finish(FT_Error err, FT_Face face, std::vector<uint8_t> bytes,
                                           String& error) {
    if (err || !face) {
        const char* why = FT_Error_String(err);
        error = why ? why : "not a font file";
        if (face) FT_Done_Face(face);
        return nullptr;
    }
    if (!FT_IS_SCALABLE(face)) {
        error = "the font has no scalable outlines";
        FT_Done_Face(face);
        return nullptr;
    }
    // Prefer a Unicode character map; faces without one keep their default.
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    std::unique_ptr<FontFace> f(new FontFace());
    f->face_ = face;
    // FreeType reads a memory face from this buffer without copying it, so the bytes must live as
    // long as the face. Moving the vector keeps the buffer's address.
    f->bytes_ = std::move(bytes);
    f->family_ = face->family_name ? face->family_name : "";
    f->style_ = fontStyleOf(face->style_flags & FT_STYLE_FLAG_BOLD, face->style_flags & FT_STYLE_FLAG_ITALIC);
    return f;
}

}  // namespace platform
