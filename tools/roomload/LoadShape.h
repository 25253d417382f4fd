#pragma once
// What both load tools are asked alike: how many rooms, how fast each client sends, for how
// long, on how many threads. One parser, so the two read these options the same way.

namespace RoomLoad {

struct LoadShape {
    int rooms = 1000;
    double messagesPerSecond = 10.0;  // per client
    double seconds = 60.0;
    int threads = 2;
};

// The number the text holds when it is one and lies within [min, max].
bool ParseNumber(const char* text, double min, double max, double& out);

// When argv[i] is one of the shape's options and its value is good: reads it into the shape,
// moves i onto the value and says true.
bool TakeShapeOption(int argc, char** argv, int& i, LoadShape& shape);

}  // namespace RoomLoad
