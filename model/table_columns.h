#pragma once

#include <QLatin1StringView>

// Sub-item numbers of the project lists, one set per list, named after what the column holds.
// Every reader and writer of a list uses these; TextTable::subItem(row, i) takes them.
namespace lumivex {

// Template list `moban_suiListView`; caption: template number.
namespace TemplateColumn {
enum : int { Name = 0, MovieOffset, MovieSize, Type, Frames, FrameRate, Width, Height, PackagePath };
}

// Embedded-file list `zhaopian_suiListView` (background pictures); caption: template number.
namespace EmbeddedImageColumn {
enum : int { Name = 0, Type, Offset, Size };
}

// Package song list `yinyue_suiListView` and package lyric list `lrc_suiListView`; caption:
// template number. Songs also carry the directory's two time values.
namespace PackageItemColumn {
enum : int { Name = 0, Type, Offset, Size, Time1, Time2 };
}

// Slot list `zhaopiandaxiao_suiListView`; caption: template number.
namespace SlotColumn {
enum : int { Name = 0, Type, Width, Height, Photo, Fitted };
}

// Imported-photo list `daoruzhaopian_suiListView` and the photo window's list; caption: photo name.
namespace PhotoColumn {
enum : int { Type = 0, Width, Height, ResolutionX, ResolutionY, Path };
}

// Template summary list of the main window; caption: template name.
namespace TemplateSummaryColumn {
enum : int { Kind = 0, Length, SlotCount };
}

// Candidate lists of the music and lyric windows (`suiListView1`); caption: 1-based row number.
// Songs also carry their length in whole seconds.
namespace CandidateColumn {
enum : int { Name = 0, Type, Seconds };
}

// Used lists of the music and lyric windows (`suiListView2`); caption: number given at append.
namespace InUseColumn {
enum : int { Name = 0, Type, Seconds };
}

// Candidate file and selection lists of the music and lyric windows (`suiListView3`, `suiListView4`);
// caption: full path of the file. The lyric selection list adds the placement values.
namespace MediaFileColumn {
enum : int {
    RunningNumber = 0,
    Kind,        // kKindInPackage or kKindFile
    TemplateRow, // kind "1": 0-based template list row
    ItemRow,     // kind "1": 0-based row of the package song or lyric list
    Seconds,     // songs: length in seconds
    LengthMs,    // songs: exact length in milliseconds (imported files; may be absent)
    // Lyric selection list only: the placement of the lyric line.
    PlacementMode = 4,
    PlacementSize,
    PlacementColour,
    PlacementX,
    PlacementY,
    // Added later; rows without them read as karaoke off and the default highlight.
    PlacementKaraoke,   // "1": the sung part of the line sweeps in the highlight colour
    PlacementHighlight, // the highlight colour, as the lyric colour is written
};
}

// Working tables of the LRC parser (the lyric preview window's lists): the line list, the time tag
// list and the timed-line table.
namespace LrcLineColumn {
enum : int { Text = 0 };
}
namespace TimeTagColumn {
enum : int { Tag = 0, Text };
}
namespace TimedLineColumn {
enum : int { Text = 0 };
}

// The preview placement row of the lyric preview window; caption: position mode.
namespace PreviewPlacementColumn {
enum : int { Size = 0, Colour, X, Y, Karaoke, Highlight };
}

// The "1 / 2" cell: where a song or lyric file comes from.
inline constexpr QLatin1StringView kKindInPackage("1"); // an item inside a template package
inline constexpr QLatin1StringView kKindFile("2");      // a file the user chose

} // namespace lumivex
