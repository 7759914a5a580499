#pragma once
// A shared library opened while the game runs instead of when the process starts, for the large ones
// only some runs or only later frames need (the sound mixer and its codecs, the web client and its TLS
// stack): a run that never uses one never pays for mapping it.
//
//   std::string why;
//   auto lib = engine::SharedLibrary::Open("libcurl.so.4", &why);
//   if (!lib || !lib->Bind(init, "curl_global_init", &why)) Log::Warning("... " + why);
//
// A library stays loaded until the process ends, whatever becomes of this object: the ones opened
// this way start threads and exit handlers of their own, which must not lose their code.
#include <memory>
#include <string>

namespace engine {

class SharedLibrary {
 public:
  // nullptr, with the loader's reason in *why, when the library is missing or is no library.
  static std::unique_ptr<SharedLibrary> Open(const std::string& name, std::string* why);

  const std::string& name() const { return name_; }

  // Points `fn` at `symbol`; false, with the missing name in *why, when the library lacks it. The
  // caller's function type must be the symbol's (take it from the library's header with decltype).
  template <class Fn>
  bool Bind(Fn*& fn, const char* symbol, std::string* why) const {
    fn = reinterpret_cast<Fn*>(Find(symbol));
    if (!fn) *why = name_ + " has no " + symbol;
    return fn != nullptr;
  }

 private:
  SharedLibrary(void* handle, std::string name) : handle_(handle), name_(std::move(name)) {}
  void* Find(const char* symbol) const;

  void* handle_;
  std::string name_;
};

// A library's table of bound calls (a struct of function pointers), or why there is none. Kept in a
// function's static, it loads once, on the first call from any thread:
//
//   static const auto loaded = LoadCalls<MixerLibrary>("libSDL2_mixer-2.0.so.0", BindMixerCalls);
//   return loaded.Get(why);
template <class Calls>
struct LibraryCalls {
  std::unique_ptr<SharedLibrary> library;
  Calls calls;
  std::string why;   // "" when loaded

  // The calls, or nullptr with the reason in *out.
  const Calls* Get(std::string* out) const {
    if (!library) *out = why;
    return library ? &calls : nullptr;
  }
};

// Opens `name` and fills the table with bind_all(library, calls, &why), which returns false (with why
// set) when a call is missing or the library's own start fails.
template <class Calls, class BindAll>
LibraryCalls<Calls> LoadCalls(const std::string& name, BindAll bind_all) {
  LibraryCalls<Calls> out;
  out.library = SharedLibrary::Open(name, &out.why);
  if (out.library && !bind_all(*out.library, out.calls, &out.why)) out.library.reset();
  return out;
}

}  // namespace engine
