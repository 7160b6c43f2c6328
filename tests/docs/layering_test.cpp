// The include directions written in docs/layout.md, checked over the source
// tree: a file is a form file or a core file by the rule the document
// states, and the build agrees with its name; a core file includes headers
// of its own folder and of the folders its folder's line names, never a
// form header and never Qt; every folder the build knows has a line; and
// the lines let no folders include each other in a ring. The checker's own
// fixture shows that a planted upward include (and each other fault) is
// caught.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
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

// The document's rule for form files: the files whose names end in the
// suffix (`*_form.h`, `*_form.cpp`), and the files of the window's folder
// but for the core files its CMakeLists.txt builds into station_core.
struct FormRule {
  std::string suffix;
  std::string windowFolder;
};

std::optional<FormRule> ReadFormRule(const fs::path& layout) {
  const std::string text = std::regex_replace(Read(layout), std::regex(R"(\s+)"), " ");
  std::smatch m;
  const std::regex rule(R"(the files named `\*([a-z_]+)\.h` and `\*\1\.cpp`, and the files of `([a-z_]+)/`)");
  if (!std::regex_search(text, m, rule)) return std::nullopt;
  return FormRule{m[1], m[2]};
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

// The sources a folder's CMakeLists.txt adds to a library (station_core,
// station_ui).
std::set<std::string> LibrarySources(const fs::path& folder, const std::string& library) {
  std::set<std::string> sources;
  const std::string cmake = Read(folder / "CMakeLists.txt");
  std::smatch m;
  if (!std::regex_search(cmake, m, std::regex("target_sources\\(" + library + R"( PRIVATE([^)]*)\))"))) return sources;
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
  const std::optional<FormRule> formRule = ReadFormRule(root / "docs/layout.md");
  if (!formRule) return {"docs/layout.md states no rule for form files"};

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

  // Which files are form files, by the document's rule; the build must put
  // a form source into station_ui, never into station_core, and a core
  // source the other way round.
  std::map<std::string, bool> formHeader;
  std::map<std::string, std::string> text;
  std::map<std::string, bool> core;
  std::set<std::string> buildFaults;  // in name order
  for (const std::string& f : built) {
    const std::set<std::string> coreSources = LibrarySources(root / f, "station_core");
    const std::set<std::string> uiSources = LibrarySources(root / f, "station_ui");
    for (const auto& entry : fs::directory_iterator(root / f)) {
      const std::string name = entry.path().filename().string();
      const std::string ext = entry.path().extension().string();
      if (ext != ".h" && ext != ".cpp") continue;
      const std::string rel = f + "/" + name;
      const std::string stem = entry.path().stem().string();
      text[rel] = Read(entry.path());
      const bool form = stem.ends_with(formRule->suffix) ||
                        (f == formRule->windowFolder && coreSources.count(stem + ".cpp") == 0);
      core[rel] = !form;
      if (ext == ".h") formHeader[rel] = form;
      if (ext == ".cpp" && form && coreSources.count(name) != 0) {
        buildFaults.insert(rel + " is a form file by its name and builds into station_core");
      }
      if (ext == ".cpp" && !form && uiSources.count(name) != 0) {
        buildFaults.insert(rel + " builds into station_ui but is not a form file by its name");
      }
    }
  }
  faults.insert(faults.end(), buildFaults.begin(), buildFaults.end());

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
  const std::string table = R"(| folder | holds | may include |
|---|---|---|
| `low/` | the bottom | nothing of the station |
| `mid/` | the middle | `low/` |
| `top/` | the window | every folder |
)";
  const std::string layout = R"(Form files are the files named `*_form.h` and `*_form.cpp`, and the
files of `top/` but for the core files its `CMakeLists.txt` builds into `station_core`.

)" + table;
  // The middle folder's build, open for the form sources that follow.
  const std::string midCmake = "target_sources(station_core PRIVATE\n  b.cpp\n)\ntarget_sources(station_ui PRIVATE\n  ";
  const std::map<std::string, std::string> clean = {
      {"docs/layout.md", layout},
      {"CMakeLists.txt", "foreach(dir low mid top)\n  add_subdirectory(${dir})\nendforeach()\n"},
      {"low/CMakeLists.txt", "target_sources(station_core PRIVATE\n  a.cpp\n)\n"},
      {"low/a.h", "#pragma once\n#include <string>\n"},
      {"low/a.cpp", "#include \"low/a.h\"\n"},
      {"mid/CMakeLists.txt", midCmake + "b_form.cpp\n)\n"},
      {"mid/b.h", "#pragma once\n#include \"low/a.h\"\n"},
      {"mid/b.cpp", "#include \"mid/b.h\"\n"},
      {"mid/b_form.h", "#pragma once\nclass TMF;\n"},
      {"mid/b_form.cpp", "#include \"mid/b_form.h\"\n#include <QWidget>\n#include \"top/window.h\"\n"},
      {"top/CMakeLists.txt",
       "target_sources(station_core PRIVATE\n  sizes.cpp\n)\ntarget_sources(station_ui PRIVATE\n  window.cpp\n)\n"},
      {"top/sizes.h", "#pragma once\n#include \"mid/b.h\"\n"},
      {"top/sizes.cpp", "#include \"top/sizes.h\"\n"},
      {"top/window.h", "#pragma once\n#include <QWidget>\n#include \"mid/b.h\"\n"},
      {"top/window.cpp", "#include \"top/window.h\"\n#include \"top/sizes.h\"\n#include \"mid/b_form.h\"\n"},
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
      {"no rule for form files", {{"docs/layout.md", table}}, {"docs/layout.md states no rule for form files"}},
      {"a file with Qt and the window's headers, not named as a form file",
       {{"mid/CMakeLists.txt", midCmake + "b_form.cpp\n  applier.cpp\n)\n"},
        {"mid/applier.h", "#pragma once\n#include <QWidget>\n"},
        {"mid/applier.cpp", "#include \"mid/applier.h\"\n#include \"top/window.h\"\n"}},
       {"mid/applier.cpp builds into station_ui but is not a form file by its name",
        "mid/applier.cpp includes top/window.h: mid/ may not include top/",
        "mid/applier.h is a core file and includes Qt"}},
      {"a form file by its name built into the core",
       {{"mid/CMakeLists.txt", "target_sources(station_core PRIVATE\n  b.cpp\n  b_form.cpp\n)\n"}},
       {"mid/b_form.cpp is a form file by its name and builds into station_core"}},
      {"Qt in a core file of the window's folder",
       {{"top/sizes.cpp", "#include \"top/sizes.h\"\n#include <QSize>\n"}},
       {"top/sizes.cpp is a core file and includes Qt"}},
      {"a core file of the window's folder including the window",
       {{"top/sizes.h", "#pragma once\n#include \"top/window.h\"\n"}},
       {"top/sizes.h is a core file and includes the form header top/window.h"}},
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
