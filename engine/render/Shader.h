#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// One shader program written once against what GL 3.3 core and GLES 3.0 share; the version line
/// (and the GLES precision) is put in front when it is compiled.
struct ShaderSource {
    std::string name;
    std::string vertex;
    std::string fragment;
};

/// The version prefix for the context kind: "#version 330 core" or "#version 300 es" + precision.
std::string ShaderPrefix(bool gles);

/// A linked GL program. Needs a current context.
class ShaderProgram {
public:
    /// Compiles and links; nullptr with the compiler's log in `error` when that fails.
    static std::unique_ptr<ShaderProgram> Compile(const ShaderSource& source, bool gles, std::string* error = nullptr);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    unsigned Id() const { return id_; }
    int Uniform(const char* name) const;
    void Use() const;

private:
    ShaderProgram() = default;
    unsigned id_ = 0;
};

/// Every program the renderer uses, for the compile tests.
const std::vector<ShaderSource>& BuiltinShaders();

} // namespace engine
