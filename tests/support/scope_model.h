// A small model with one of everything a scope can name (a texture, a face tag, a clump tag, a
// proto, a proto instanced through another, a child clump, a VertexExt line), for the tests of the
// scope and of the rewrite in a scope.
#ifndef VANTEXER_TESTS_SUPPORT_SCOPE_MODEL_H_
#define VANTEXER_TESTS_SUPPORT_SCOPE_MODEL_H_

namespace vantexer::testing_support {

// Line numbers are in the comments.
inline constexpr char kScopeModel[] =
    "protobegin Door\n"                                         // 1
    "texture wood\n"                                            // 2
    "vertex 0 0 0\nvertex 1 0 0\nvertex 1 2 0\n"                // 3-5
    "triangle 1 2 3 tag 100\n"                                  // 6
    "protoend\n"                                                // 7
    "protobegin Knob\n"                                         // 8
    "vertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n"                // 9-11
    "triangle 1 2 3\n"                                          // 12
    "protoend\n"                                                // 13
    "protobegin Frame\n"                                        // 14
    "protoinstance knob\n"                                      // 15
    "protoend\n"                                                // 16
    "clumpbegin\n"                                              // 17
    "tag 7\n"                                                   // 18
    "vertex 0 0 0\nvertex 4 0 0\nvertex 4 4 0\nvertex 0 4 0\n"  // 19-22
    "texture Brick\n"                                           // 23
    "quad 1 2 3 4\n"                                            // 24
    "texture null\n"                                            // 25
    "triangle 1 2 3 tag 200\n"                                  // 26: shares 19-21 with the quad
    "protoinstance door\n"                                      // 27
    "protoinstance frame\n"                                     // 28
    "clumpbegin\n"                                              // 29
    "vertex 9 9 9\nvertex 8 8 8\nvertex 7 7 7\n"                // 30-32
    "texture brick\n"                                           // 33
    "triangle 1 2 3\n"   // 34: a child clump of the tagged one
    "vertexext 5 5 5\n"  // 35
    "triangle 1 2 4\n"   // 36: uses the VertexExt line
    "clumpend\n"         // 37
    "clumpend\n";        // 38

}  // namespace vantexer::testing_support

#endif  // VANTEXER_TESTS_SUPPORT_SCOPE_MODEL_H_
