#pragma once

#include <string>

namespace glimra {

// Base of every object that can be assigned and streamed.
class TPersistent {
 public:
  TPersistent() = default;
  TPersistent(const TPersistent&) = delete;
  TPersistent& operator=(const TPersistent&) = delete;
  virtual ~TPersistent() = default;

  // Copies Source into this object. The base asks Source to assign itself
  // (AssignTo); a source that cannot raises EConvertError
  // "Cannot assign a %s to a %s" before anything is stored.
  virtual void Assign(const TPersistent* Source);

  virtual std::string ClassName() const { return "TPersistent"; }
  virtual TPersistent* GetOwner() const { return nullptr; }

 protected:
  virtual void AssignTo(TPersistent* Dest) const;
};

}  // namespace glimra
