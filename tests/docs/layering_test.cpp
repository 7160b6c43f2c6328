// The include directions written in docs/layout.md, checked over the source
// tree: a core file includes headers of its own folder and of the folders
// its folder's line names, never a form header and never Qt; every folder
// the build knows has a line; and the lines let no folders include each
// other in a ring. The checker's own fixture shows that a planted upward
// include (and each other fault) is caught.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/run/recording_fixture.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The table of docs/layout.md: each folder and the folders it may include.
struct Rules {
  std::vector<std::string> folders;  // in table order
  std::map<std::string, std::set<std::string>> mayInclude;
};

Rules ReadRules(const fs::path& layout) {
  Rules rules;
  std::istringstream lines(Read(layout));
  const std::regex row(R"(^\| `([a-z_]+)/` \|.*\| ([^|]*)\|\s*$)");
  const std::regex folder(R"(`([a-z_]+)/`)");
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (!std::regex_match(line, m, row)) continue;
    const std::string name = m[1];
    rules.folders.push_back(name);
    const std::string allowed = m[2];
    std::set<std::string>& into = rules.mayInclude[name];
    for (std::sregex_iterator it(allowed.begin(), allowed.end(), folder), end; it != end; ++it) into.insert((*it)[1]);
    if (allowed.find("every folder") != std::string::npos) into.insert("*");
  }
  return rules;
}

bool MayInclude(const Rules& rules, const std::string& from, const std::string& to) {
  if (from == to) return true;
  const auto it = rules.mayInclude.find(from);
  return it != rules.mayInclude.end() && (it->second.count("*") != 0 || it->second.count(to) != 0);
}

// The folders the build adds, from the top CMakeLists.txt.
std::vector<std::string> BuiltFolders(const fs::path& root) {
  const std::string cmake = Read(root / "CMakeLists.txt");
  std::smatch m;
  std::vector<std::string> folders;
  if (!std::regex_search(cmake, m, std::regex(R"(foreach\(dir ([a-z_ ]+)\))"))) return folders;
  std::istringstream names(m[1].str());
  for (std::string name; names >> name;) folders.push_back(name);
  return folders;
}

// The core sources of a folder: those its CMakeLists.txt adds to station_core.
std::set<std::string> CoreSources(const fs::path& folder) {
  std::set<std::string> sources;
  const std::string cmake = Read(folder / "CMakeLists.txt");
  std::smatch m;
  if (!std::regex_search(cmake, m, std::regex(R"(target_sources\(station_core PRIVATE([^)]*)\))"))) return sources;
  std::istringstream names(m[1].str());
  for (std::string name; names >> name;) sources.insert(name);
  return sources;
}

std::vector<std::string> Includes(const std::string& text, bool angled) {
  std::vector<std::string> found;
  const std::regex include(angled ? R"re(#include\s*<([^>]+)>)re" : R"re(#include\s*"([^"]+)")re");
  for (std::sregex_iterator it(text.begin(), text.end(), include), end; it != end; ++it) found.push_back((*it)[1]);
  return found;
}

bool IncludesQt(const std::string& text) {
  for (const std::string& h : Includes(text, true)) {
    if (!h.empty() && h[0] == 'Q') return true;
  }
  return false;
}

// The faults of the tree at `root`, one line each.
std::vector<std::string> LayeringFaults(const fs::path& root) {
  std::vector<std::string> faults;
  const Rules rules = ReadRules(root / "docs/layout.md");
  const std::set<std::string> known(rules.folders.begin(), rules.folders.end());

  // No ring of folders that may include each other: no folder reaches
  // itself through others.
  for (const std::string& start : known) {
    std::set<std::string> reached;
    std::function<void(const std::string&)> reach = [&](const std::string& f) {
      for (const std::string& to : known) {
        if (to != f && MayInclude(rules, f, to) && reached.insert(to).second) reach(to);
      }
    };
    reach(start);
    if (reached.count(start) != 0) faults.push_back("the table lets " + start + "/ reach itself through other folders");
  }

  const std::vector<std::string> built = BuiltFolders(root);
  for (const std::string& f : built) {
    if (known.count(f) == 0) faults.push_back(f + "/ is built but has no line in docs/layout.md");
  }

  // Which project headers are form headers.
  std::map<std::string, bool> formHeader;
  std::map<std::string, std::string> text;
  std::map<std::string, bool> core;
  for (const std::string& f : built) {
    const std::set<std::string> coreSources = CoreSources(root / f);
    for (const auto& entry : fs::directory_iterator(root / f)) {
      const std::string name = entry.path().filename().string();
      const std::string ext = entry.path().extension().string();
      if (ext != ".h" && ext != ".cpp") continue;
      const std::string rel = f + "/" + name;
      text[rel] = Read(entry.path());
      if (ext == ".cpp") {
        core[rel] = coreSources.count(name) != 0;
      } else {
        const std::string stem = entry.path().stem().string();
        const bool hasSource = fs::exists(root / f / (stem + ".cpp"));
        const bool form = hasSource ? coreSources.count(stem + ".cpp") == 0
                                    : (stem.size() > 5 && stem.substr(stem.size() - 5) == "_form") || IncludesQt(text[rel]);
        core[rel] = !form;
        formHeader[rel] = form;
      }
    }
  }

  for (const auto& [file, isCore] : core) {
    if (!isCore) continue;
    const std::string from = file.substr(0, file.find('/'));
    if (IncludesQt(text[file])) faults.push_back(file + " is a core file and includes Qt");
    for (const std::string& inc : Includes(text[file], false)) {
      const std::string to = inc.substr(0, inc.find('/'));
      if (known.count(to) == 0) {
        faults.push_back(file + " includes " + inc + ", outside the folders of docs/layout.md");
      } else if (!MayInclude(rules, from, to)) {
        faults.push_back(file + " includes " + inc + ": " + from + "/ may not include " + to + "/");
      } else if (formHeader[inc]) {
        faults.push_back(file + " is a core file and includes the form header " + inc);
      }
    }
  }
  return faults;
}

TEST(Layering, TheSourceTreeFollowsDocsLayout) {
  const fs::path root = STATION_SOURCE_DIR;
  const Rules rules = ReadRules(root / "docs/layout.md");
  ASSERT_GE(rules.folders.size(), 10u) << "the table of docs/layout.md was not read";
  EXPECT_EQ(rules.folders.front(), "platform");
  EXPECT_EQ(rules.folders.back(), "app");
  const std::vector<std::string> faults = LayeringFaults(root);
  std::string all;
  for (const std::string& f : faults) all += f + "\n";
  EXPECT_TRUE(faults.empty()) << all;
}

// ---- The checker on a planted tree -----------------------------------------------------

void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

TEST(Layering, ThePlantedFaultsOfATreeAreFound) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> files;  // besides the clean tree
    std::vector<std::string> faults;
  };
  const std::string layout = R"(| folder | holds | may include |
|---|---|---|
| `low/` | the bottom | nothing of the station |
| `mid/` | the middle | `low/` |
| `top/` | the window | every folder |
)";
  const std::map<std::string, std::string> clean = {
      {"docs/layout.md", layout},
      {"CMakeLists.txt", "foreach(dir low mid top)\n  add_subdirectory(${dir})\nendforeach()\n"},
      {"low/CMakeLists.txt", "target_sources(station_core PRIVATE\n  a.cpp\n)\n"},
      {"low/a.h", "#pragma once\n#include <string>\n"},
      {"low/a.cpp", "#include \"low/a.h\"\n"},
      {"mid/CMakeLists.txt",
       "target_sources(station_core PRIVATE\n  b.cpp\n)\ntarget_sources(station_ui PRIVATE\n  b_form.cpp\n)\n"},
      {"mid/b.h", "#pragma once\n#include \"low/a.h\"\n"},
      {"mid/b.cpp", "#include \"mid/b.h\"\n"},
      {"mid/b_form.h", "#pragma once\nclass TMF;\n"},
      {"mid/b_form.cpp", "#include \"mid/b_form.h\"\n#include <QWidget>\n#include \"top/window.h\"\n"},
      {"top/CMakeLists.txt", "target_sources(station_ui PRIVATE\n  window.cpp\n)\n"},
      {"top/window.h", "#pragma once\n#include <QWidget>\n#include \"mid/b.h\"\n"},
      {"top/window.cpp", "#include \"top/window.h\"\n#include \"mid/b_form.h\"\n"},
  };
  const Case cases[] = {
      {"clean", {}, {}},
      {"an upward include",
       {{"low/a.cpp", "#include \"low/a.h\"\n#include \"mid/b.h\"\n"}},
       {"low/a.cpp includes mid/b.h: low/ may not include mid/"}},
      {"a core header reaching the window",
       {{"mid/b.h", "#pragma once\n#include \"top/window.h\"\n"}},
       {"mid/b.h includes top/window.h: mid/ may not include top/"}},
      {"a core file including a form header of its own folder",
       {{"mid/b.cpp", "#include \"mid/b.h\"\n#include \"mid/b_form.h\"\n"}},
       {"mid/b.cpp is a core file and includes the form header mid/b_form.h"}},
      {"Qt in a core file", {{"low/a.cpp", "#include <QString>\n"}}, {"low/a.cpp is a core file and includes Qt"}},
      {"a folder the table does not know",
       {{"CMakeLists.txt", "foreach(dir low mid top extra)\nendforeach()\n"}, {"extra/CMakeLists.txt", ""}},
       {"extra/ is built but has no line in docs/layout.md"}},
      {"two folders that may include each other",
       {{"docs/layout.md", layout + "| `low/` | again | `mid/` |\n"}},
       {"the table lets low/ reach itself through other folders",
        "the table lets mid/ reach itself through other folders"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runtest::TempFolder folder;
    std::map<std::string, std::string> files = clean;
    for (const auto& [path, content] : c.files) files[path] = content;
    for (const auto& [path, content] : files) Write(fs::path(folder.path()) / path, content);
    EXPECT_EQ(LayeringFaults(folder.path()), c.faults);
  }
}

}  // namespace
