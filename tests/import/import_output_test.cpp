// Putting the new data file in place, stopped at every moment a stop signal
// is looked for: the data file holds its old bytes or its new ones, the
// backup is whole, and no temporary file is left.
#include "import/import_output.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace glymr::testing {
namespace {

namespace fs = std::filesystem;

// Three pieces and a bit, so that a stop can come between two of them.
Bytes bytes_of(std::uint8_t seed)
{
    Bytes bytes((3 << 20) + 17);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 13 + i / 4093);
    return bytes;
}

struct Arrangement {
    std::string description;
    bool force;
    bool earlier_backup;  // a FIGHTER.WC1.bak of other bytes stands there already, and stays
    bool through_link;    // FIGHTER.WC1 is a link to real/FIGHTER.WC1
};

TEST(ImportOutput, AStopAtAnyMomentLeavesTheOldFileOrTheNewOneAndAWholeBackup)
{
    const Bytes old_bytes = bytes_of(1);
    const Bytes new_bytes = bytes_of(2);
    const Bytes earlier = {'e', 'a', 'r', 'l', 'i', 'e', 'r'};
    for (const Arrangement& a : std::vector<Arrangement>{{"a new backup", false, false, false},
                                                         {"an earlier backup kept, --force or not", true, true, false},
                                                         {"through a link", false, false, true}}) {
        bool stopped_before_the_end = true;
        for (int moment = 0; stopped_before_the_end; ++moment) {
            SCOPED_TRACE(a.description + ", stopped at check " + std::to_string(moment));
            const TempDir dir;
            const fs::path data = dir / "FIGHTER.WC1";
            const fs::path real = a.through_link ? dir / "real" / "FIGHTER.WC1" : data;
            fs::create_directories(real.parent_path());
            write_file(real, old_bytes);
            if (a.through_link) fs::create_symlink(real, data);
            if (a.earlier_backup) write_file(dir / "FIGHTER.WC1.bak", earlier);
            const std::vector<std::string> names_before = names_in(dir.path());

            ImportOptions options;
            options.file = data.string();
            options.in_place = true;
            options.force = a.force;
            int checks = 0;
            const ImportWrite written =
                write_result(options, data.string(), old_bytes, new_bytes, [&] { return checks++ >= moment; });
            stopped_before_the_end = written.interrupted;

            const fs::path backup = dir / (a.earlier_backup ? "FIGHTER.WC1.bak.2" : "FIGHTER.WC1.bak");
            if (a.earlier_backup) {
                EXPECT_EQ(read_file(dir / "FIGHTER.WC1.bak"), earlier);
            }
            if (written.interrupted) {
                EXPECT_EQ(written.problem.rfind(data.string() + ": interrupted; ", 0), 0u) << written.problem;
                EXPECT_EQ(read_file(real), old_bytes);
                // Nothing new is left beside the data file: a backup made
                // for this run goes with it.
                EXPECT_EQ(names_in(dir.path()), names_before);
            } else {
                EXPECT_EQ(written.problem, "");
                EXPECT_EQ(read_file(real), new_bytes);
                EXPECT_EQ(read_file(backup), old_bytes);
            }
            if (a.through_link) {
                EXPECT_TRUE(fs::is_symlink(data));
                EXPECT_EQ(names_in(real.parent_path()), std::vector<std::string>{"FIGHTER.WC1"});
            }
            ASSERT_LT(moment, 100) << "never ran to its end";
        }
    }
}

}  // namespace
}  // namespace glymr::testing
