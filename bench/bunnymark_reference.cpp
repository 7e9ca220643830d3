// The limit the engine's bunnymark is measured against: the same bounce of N sprites of a
// 32 x 32 picture in a 1280 x 720 window, written by hand with SDL2 and OpenGL 3.3 core and
// nothing else. Positions and velocities in one flat array; every frame streams the quads
// into one orphaned vertex buffer (mapped unsynchronised), draws them with one static index
// buffer in ranges of at most 170 quads (1,020 indices: Mesa's software rasteriser draws
// screen-aligned quads as rectangles only in calls that small), premultiplied blending, no
// depth or stencil buffer.
//
// Run under xvfb-run with Mesa's software renderer, as the engine's bunnymark:
// LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" bench/bench_bunnymark_reference
// Every run prints "ref N=<n> ms_per_frame=<x>"; all_threads_cpu_ms as in the engine's.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// One shared context holds the window and the GL objects, and the benchmark seeds an array of
// bunnies, plays warm-up frames and then times single frames. Each frame moves the bunnies,
// streams their corners into the vertex buffer, draws and waits for the GL to finish. The context
// binds the program, vertex array, buffers and texture once, and frame relies on those bindings,
// so code added between frames must leave them as they were.
constexpr int W = 1280;
constexpr int H = 720;
constexpr int SIZE = 32;
constexpr int WARM_UP = 60;
constexpr int QUADS_PER_CALL = 170;
constexpr float STEP = 1.0f / 120;

// Positions arrive in pixels with y pointing down. With viewScale (2/1280, -2/720), the pixel
// (640, 360) scales to (1, -1), and the offset (-1, 1) brings it to (0, 0), the centre of the
// window.
const char* const VERTEX = R"(#version 330 core
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 texCoord;
uniform vec2 viewScale;
out vec2 uv;
void main() {
    uv = texCoord;
    gl_Position = vec4(position * viewScale + vec2(-1.0, 1.0), 0.0, 1.0);
}
)";

const char* const FRAGMENT = R"(#version 330 core
in vec2 uv;
uniform sampler2D picture;
out vec4 color;
void main() { color = texture(picture, uv); }
)";

GLuint compile(GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    return s;
}

// x and y are the top left corner in pixels; vx and vy are in pixels a second.
struct Bunny {
    float x, y, vx, vy;
};

// Park-Miller, so that the run does not depend on the C library's generator.
struct Random {
    // The seed must not be 0, from which the generator would never leave. From 12345 the first
    // state is 595905495, so next(0, 1248) gives about 346.3.
    uint32_t state = 12345;
    float next(float lo, float hi) {
        // The product needs 64 bits: a state near 2^31 times 48271 overflows 32.
        state = uint32_t(uint64_t(state) * 48271u % 2147483647u);
        return lo + (hi - lo) * float(state) / 2147483647.0f;
    }
};

// The constructor returns early when a step fails, leaving gl null, which is what ok() tests. The
// destructor releases only what was made.
struct Context {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    GLuint program = 0, vao = 0, vbo = 0, ibo = 0, texture = 0;
    // Size in bytes of the vertex buffer's storage. It only grows, so a run with fewer sprites
    // after a larger one keeps the larger size.
    size_t capacity = 0;

    Context() {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
        // SDL reads these attributes when it creates the window and the context, so they have to
        // be set before both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        window = SDL_CreateWindow("reference", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, W, H,
                                  SDL_WINDOW_OPENGL);
        if (!window) return;
        gl = SDL_GL_CreateContext(window);
        if (!gl) return;
        // Without a swap interval the swap does not wait for the display's refresh, which would
        // otherwise set a floor under the frame time.
        SDL_GL_SetSwapInterval(0);

        program = glCreateProgram();
        glAttachShader(program, compile(GL_VERTEX_SHADER, VERTEX));
        glAttachShader(program, compile(GL_FRAGMENT_SHADER, FRAGMENT));
        glLinkProgram(program);
        glUseProgram(program);
        // glUniform calls act on the program in use, hence glUseProgram first.
        glUniform2f(glGetUniformLocation(program, "viewScale"), 2.0f / W, -2.0f / H);
        glUniform1i(glGetUniformLocation(program, "picture"), 0);

        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glGenBuffers(1, &vbo);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        // A vertex is 16 bytes: two floats of position, then two of texture coordinates at offset
        // 8. The call records the buffer bound at that moment; frame later replaces its storage
        // but not its name, so this layout stays valid.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<void*>(8));
        std::vector<uint16_t> indices(QUADS_PER_CALL * 6);
        for (int q = 0; q < QUADS_PER_CALL; ++q) {
            const auto k = uint16_t(q * 4);
            // Two triangles share the diagonal of each quad: quad 1 becomes 4, 5, 6, 6, 7, 4. The
            // largest index is 169 * 4 + 3 = 679, well within 16 bits.
            const uint16_t quad[6] = {k, uint16_t(k + 1), uint16_t(k + 2), uint16_t(k + 2), uint16_t(k + 3),
                                      k};
            std::copy(quad, quad + 6, indices.begin() + q * 6);
        }
        glGenBuffers(1, &ibo);
        // The vertex array remembers this binding, so it must be bound already.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(), GL_STATIC_DRAW);

        // The engine's bunny: an orange square with a white middle (premultiplied, opaque).
        std::vector<uint32_t> pixels(SIZE * SIZE, 0xFF4080E0u);
        for (int y = 8; y < 24; ++y)
            for (int x = 8; x < 24; ++x) pixels[size_t(y) * size_t(SIZE) + size_t(x)] = 0xFFFFFFFFu;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // The default minifying filter needs mipmaps, and with only level 0 uploaded the texture
        // would be incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // On a little-endian machine 0xFF4080E0 lies in memory as E0 80 40 FF, which GL_RGBA reads
        // as red E0, green 80, blue 40 and full alpha.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, SIZE, SIZE, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());

        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glViewport(0, 0, W, H);
        glClearColor(0, 0, 0, 1);
    }
    ~Context() {
        if (gl) SDL_GL_DeleteContext(gl);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
    bool ok() const { return gl != nullptr; }
};

// Built at the first call, and then shared by every run and sprite count.
Context& context() {
    static Context c;
    return c;
}

void frame(Context& c, std::vector<Bunny>& bunnies) {
    constexpr float maxX = W - SIZE, maxY = H - SIZE;
    for (Bunny& b : bunnies) {
        // Velocity changes before position, so the new speed already counts in this step. Gravity
        // adds 750 / 120 = 6.25 pixels a second per frame.
        b.vy += 750 * STEP;
        b.x += b.vx * STEP;
        b.y += b.vy * STEP;
        if (b.x < 0) {
            b.x = 0;
            b.vx = -b.vx;
        } else if (b.x > maxX) {
            b.x = maxX;
            b.vx = -b.vx;
        }
        // The floor at y = 688 returns 85 % of the speed, while the top edge stops the sprite and
        // leaves gravity to pull it down.
        if (b.y > maxY) {
            b.y = maxY;
            b.vy *= -0.85f;
        } else if (b.y < 0) {
            b.y = 0;
            b.vy = 0;
        }
    }

    // Four vertices of 16 bytes make 64 bytes a sprite, so 1000 sprites take 64,000.
    const size_t bytes = bunnies.size() * 4 * 16;
    if (bytes > c.capacity) c.capacity = bytes;
    // Passing null detaches the old storage, which the GL may still be drawing from, and provides
    // a new block. That is what lets the mapping below skip synchronisation without overwriting a
    // pending frame.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(c.capacity), nullptr, GL_STREAM_DRAW);
    auto* v = static_cast<float*>(
        glMapBufferRange(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes),
                         GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT | GL_MAP_UNSYNCHRONIZED_BIT));
    for (const Bunny& b : bunnies) {
        const float x1 = b.x + SIZE, y1 = b.y + SIZE;
        // Corners run top left, top right, bottom right, bottom left, the order the index pattern
        // expects.
        const float quad[16] = {b.x, b.y, 0, 0, x1, b.y, 1, 0, x1, y1, 1, 1, b.x, y1, 0, 1};
        std::copy(quad, quad + 16, v);
        v += 16;
    }
    glUnmapBuffer(GL_ARRAY_BUFFER);

    glClear(GL_COLOR_BUFFER_BIT);
    const auto quads = int(bunnies.size());
    for (int q = 0; q < quads; q += QUADS_PER_CALL) {
        // The last call takes the remainder: 1000 quads are five calls of 170 and one of 150.
        const int n = std::min(QUADS_PER_CALL, quads - q);
        // The base vertex is added to every index, so the second call reaches vertices from 680 on
        // with the same index buffer.
        glDrawElementsBaseVertex(GL_TRIANGLES, n * 6, GL_UNSIGNED_SHORT, nullptr, q * 4);
    }
    SDL_GL_SwapWindow(c.window);
    // Waits until the drawing is done, so that the caller's clock covers rendering and not just
    // the queuing of commands.
    glFinish();
}

void BM_BunnyReferenceGL(benchmark::State& state) {
    Context& c = context();
    if (!c.ok()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const auto n = int(state.range(0));
    // A new generator per run gives the same starting bunnies whenever n is the same.
    Random random;
    std::vector<Bunny> bunnies(static_cast<size_t>(n));
    for (Bunny& b : bunnies) {
        b.x = random.next(0, W - SIZE);
        b.y = random.next(0, H / 2.0f);
        b.vx = random.next(-100, 100);
        b.vy = random.next(-100, 100);
    }
    for (int i = 0; i < WARM_UP; ++i) frame(c, bunnies);
    double total = 0;
    const std::clock_t cpu0 = std::clock();  // every thread's, the driver's included
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        frame(c, bunnies);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        total += s;
    }
    const double ms = total * 1000 / double(state.iterations());
    state.counters["us_per_sprite"] = ms * 1000 / n;
    state.counters["all_threads_cpu_ms"] =
        double(std::clock() - cpu0) * 1000 / CLOCKS_PER_SEC / double(state.iterations());
    std::printf("ref N=%d ms_per_frame=%.3f\n", n, ms);
    std::fflush(stdout);
}

}  // namespace

BENCHMARK(BM_BunnyReferenceGL)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
