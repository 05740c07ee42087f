// A fresh folder per test that becomes the current directory and is removed afterwards.
#pragma once

#include <string>

namespace testing_support {

class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }
    // Lets every user into the folder and read what is in it (programs stay runnable), for
    // runs as another user.
    void open_to_everyone() const;

  private:
    std::string m_path;
    std::string m_previous;
};

} // namespace testing_support
