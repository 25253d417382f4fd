// Checks the picture set as the game loads it: every SVG under the sprites folder is readable by
// librsvg, has a view box, draws something, and stays self-contained; every picture named by
// the configuration tables and the pattern catalogue exists; the figure pieces share one canvas
// so they line up when drawn at the same place.

#include <cairo.h>
#include <gtest/gtest.h>
#include <librsvg/rsvg.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path AssetsRoot() {
    if (const char* env = std::getenv("MIREFALL_ASSETS"); env && *env) return env;
    return fs::path(MIREFALL_SOURCE_DIR) / "assets";
}

std::vector<fs::path> FilesUnder(const fs::path& root, const std::string& extension) {
    std::vector<fs::path> out;
    if (!fs::exists(root)) return out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (e.is_regular_file() && e.path().extension() == extension) out.push_back(e.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct HandleDeleter {
    void operator()(RsvgHandle* h) const { g_object_unref(h); }
};
using Handle = std::unique_ptr<RsvgHandle, HandleDeleter>;

struct ViewBox {
    double width = 0.0;
    double height = 0.0;
};

// Empty text when the picture is fine, else what is wrong with it.
std::string CheckPicture(const fs::path& file, ViewBox* box) {
    GError* error = nullptr;
    Handle handle(rsvg_handle_new_from_file(file.c_str(), &error));
    if (!handle) {
        std::string why = error ? error->message : "unreadable";
        if (error) g_error_free(error);
        return "does not parse: " + why;
    }
    gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
    RsvgLength width, height;
    RsvgRectangle viewBox;
    rsvg_handle_get_intrinsic_dimensions(handle.get(), &hasWidth, &width, &hasHeight, &height,
                                         &hasViewBox, &viewBox);
    if (!hasViewBox || viewBox.width <= 0.0 || viewBox.height <= 0.0) return "has no view box";
    box->width = viewBox.width;
    box->height = viewBox.height;

    constexpr int Size = 48;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Size, Size);
    cairo_t* cr = cairo_create(surface);
    RsvgRectangle viewport{0.0, 0.0, Size, Size};
    bool drawn = rsvg_handle_render_document(handle.get(), cr, &viewport, &error);
    cairo_destroy(cr);
    std::string problem;
    if (!drawn) {
        problem = std::string("does not rasterise: ") + (error ? error->message : "unknown");
        if (error) g_error_free(error);
    } else {
        cairo_surface_flush(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        bool anyInk = false;
        for (int y = 0; y < Size && !anyInk; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
            for (int x = 0; x < Size; ++x) {
                if ((row[x] >> 24) != 0) {
                    anyInk = true;
                    break;
                }
            }
        }
        if (!anyInk) problem = "draws nothing";
    }
    cairo_surface_destroy(surface);
    return problem;
}

void CollectPictureNames(const nlohmann::json& j, std::vector<std::string>& out) {
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        const bool picture = s.ends_with(".svg") || s.ends_with(".png") ||
                             s.starts_with("Sprites/") || s.starts_with("sprites/");
        if (picture) out.push_back(s);
    } else if (j.is_array() || j.is_object()) {
        for (const auto& v : j)
            CollectPictureNames(v, out);
    }
}

// The tables write "Sprites/..."; the folder in the repository is "sprites/".
fs::path PictureFile(const std::string& name) {
    std::string rel = name;
    if (rel.starts_with("Sprites/")) rel = "sprites/" + rel.substr(8);
    return AssetsRoot() / rel;
}

TEST(SpritePictures, EverySvgParsesHasAViewBoxAndDrawsSomething) {
    const auto files = FilesUnder(AssetsRoot() / "sprites", ".svg");
    ASSERT_GT(files.size(), 300u) << "the sprite set is missing";
    for (const auto& f : files) {
        ViewBox box;
        EXPECT_EQ(CheckPicture(f, &box), "") << f;
    }
}

TEST(SpritePictures, PicturesAreSelfContained) {
    // No bitmaps, scripts or outside references: what is drawn is all in the file.
    for (const auto& f : FilesUnder(AssetsRoot() / "sprites", ".svg")) {
        const std::string text = ReadAll(f);
        for (const char* banned :
             {"<image", "<script", "xlink:href=\"http", "href=\"http", "<foreignObject"}) {
            EXPECT_EQ(text.find(banned), std::string::npos) << f << " contains " << banned;
        }
    }
}

TEST(SpritePictures, FigurePiecesShareOneCanvas) {
    // Body, head, hands and weapon of a pose are drawn at one place and size; they only line up
    // when every piece has the same view box.
    const auto root = AssetsRoot() / "sprites";
    size_t checked = 0;
    for (const char* folder : {"Characters", "Weapons"}) {
        for (const auto& f : FilesUnder(root / folder, ".svg")) {
            ViewBox box;
            ASSERT_EQ(CheckPicture(f, &box), "") << f;
            EXPECT_EQ(box.width, 256.0) << f;
            EXPECT_EQ(box.height, 256.0) << f;
            ++checked;
        }
    }
    EXPECT_GE(checked, 8u * 24u + 10u * 9u);
}

TEST(SpritePictures, EveryPictureNamedInTheDataExists) {
    std::vector<fs::path> tables = FilesUnder(AssetsRoot() / "data", ".json");
    for (const auto& f : FilesUnder(AssetsRoot() / "patterns", ".json"))
        tables.push_back(f);
    ASSERT_FALSE(tables.empty());
    size_t named = 0;
    for (const auto& table : tables) {
        nlohmann::json j = nlohmann::json::parse(ReadAll(table), nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << table << " is not JSON";
        std::vector<std::string> names;
        CollectPictureNames(j, names);
        for (const auto& name : names) {
            ++named;
            const fs::path file = PictureFile(name);
            EXPECT_TRUE(fs::is_regular_file(file))
                << table.filename() << " names " << name << ", which is not at " << file;
            const auto rel = fs::relative(file, AssetsRoot() / "sprites").string();
            EXPECT_FALSE(rel.starts_with("..")) << name << " is outside the sprites folder";
        }
    }
    // The weapon and character tables alone name 282 pictures.
    EXPECT_GE(named, 282u);
}

}  // namespace
