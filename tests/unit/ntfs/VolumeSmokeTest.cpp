// The ten-million-file benchmark's volume at a hundred thousand files, end to end: the table
// reader and the engine together must see every file, folder and byte the volume holds.
#include <gtest/gtest.h>

#include "SyntheticVolume.h"
#include "VolumeAnalysis.h"

namespace {

TEST(GeneratedVolume, AnalysisOfAHundredThousandFilesHasTheVolumesTotals) {
    ntfstest::GeneratedVolume vol(100000, 10000);
    const ntfstest::AnalysisResult r = ntfstest::AnalyseVolume(vol);
    ASSERT_TRUE(r.readerComplete);
    EXPECT_EQ(r.records, vol.Records());
    EXPECT_EQ(r.totalFiles, vol.ExpectedFiles());
    EXPECT_EQ(static_cast<uint64_t>(r.totalSize), vol.ExpectedBytes());
    EXPECT_EQ(r.folders, vol.ExpectedFolders() - 1);  // below the top row
    EXPECT_EQ(r.rows, vol.ExpectedFiles() + vol.ExpectedFolders());
}

}  // namespace
