// The design host: what a designer program (or a test) offers to the Register procedures of the libraries.
// Registration calls are real calls that a host records; outside a designer nobody calls Register.
#pragma once

#include <string>
#include <vector>

namespace nv {

class IDesignHost {
 public:
  virtual ~IDesignHost() = default;
  // Puts the named component classes, in order, on the palette page Page.
  virtual void RegisterComponents(const std::string& Page, const std::vector<std::string>& ClassNames) = 0;
  // A property editor for the properties of type PropertyType (a class name) of ComponentClass ("" for every
  // class), named EditorName.
  virtual void RegisterPropertyEditor(const std::string& PropertyType, const std::string& ComponentClass,
                                      const std::string& PropertyName, const std::string& EditorName) = 0;
  virtual void RegisterComponentEditor(const std::string& ComponentClass, const std::string& EditorName) = 0;
};

}  // namespace nv
