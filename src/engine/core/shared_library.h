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

}  // namespace engine
