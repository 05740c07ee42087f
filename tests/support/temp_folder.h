// A fresh folder per test that becomes the current directory and is removed afterwards.
#pragma once

#include <initializer_list>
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
    // Copies files of the built demo show (its presentation, its slides) into the folder.
    void copy_examples(std::initializer_list<const char*> names) const;
    // Lets every user into the folder and read what is in it (programs stay runnable), for
    // runs as another user.
    void open_to_everyone() const;

  private:
    std::string m_path;
    std::string m_previous;
};

} // namespace testing_support
