# Writes the stored layout of Unit1.ui as a C++ header, so that the layout is written once for
# every window face. Called with UI (the form) and OUT (the header).
file(READ ${UI} ui)
set(space "[ \t\r\n]*")

function(geometry name)
  string(REGEX MATCH "name=\"${name}\">${space}<property name=\"geometry\">${space}<rect>${space}<x>([0-9]+)</x>${space}<y>([0-9]+)</y>${space}<width>([0-9]+)</width>${space}<height>([0-9]+)</height>" found "${ui}")
  if(NOT found)
    message(FATAL_ERROR "${UI} gives no geometry for ${name}")
  endif()
  set(${name} "{${CMAKE_MATCH_1}, ${CMAKE_MATCH_2}, ${CMAKE_MATCH_3}, ${CMAKE_MATCH_4}}" PARENT_SCOPE)
  set(${name}_width ${CMAKE_MATCH_3} PARENT_SCOPE)
  set(${name}_height ${CMAKE_MATCH_4} PARENT_SCOPE)
endfunction()


foreach(name TForm1 Edit1 Edit2 Data1 Data2 ListBox1 ListBox2 Button1 Overview1 Memo1 StatusBar1)
  geometry(${name})
endforeach()
# The form's caption is its first string property; each control's text follows its geometry.
string(REGEX MATCH "<property name=\"windowTitle\">${space}<string[^>]*>([^<]*)</string>" found "${ui}")
if(NOT found)
  message(FATAL_ERROR "${UI} gives no caption")
endif()
set(caption "${CMAKE_MATCH_1}")
foreach(name Edit1 Edit2 Button1)
  string(REGEX MATCH "name=\"${name}\">${space}<property name=\"geometry\">${space}<rect>[^/]*</x>[^/]*</y>[^/]*</width>[^/]*</height>${space}</rect>${space}</property>${space}<property name=\"text\">${space}<string[^>]*>([^<]*)</string>" found "${ui}")
  if(NOT found)
    message(FATAL_ERROR "${UI} gives no text for ${name}")
  endif()
  string(REPLACE "\\" "\\\\" ${name}_text "${CMAKE_MATCH_1}")
endforeach()

file(WRITE ${OUT}.new "// Written from Unit1.ui when the build is configured; the form's layout is kept there.
#pragma once
#include \"behaviour/Layout.h\"

inline constexpr int StoredWidth = ${TForm1_width};
inline constexpr int StoredHeight = ${TForm1_height};
inline constexpr artidx::FormBoxes StoredBoxes{
    ${Edit1}, ${Edit2}, ${Data1}, ${Data2}, ${ListBox1}, ${ListBox2},
    ${Button1}, ${Overview1}, ${Memo1}, ${StatusBar1}, {}, {}};
inline constexpr const wchar_t* StoredCaption = L\"${caption}\";
inline constexpr const wchar_t* StoredEdit1Text = L\"${Edit1_text}\";
inline constexpr const wchar_t* StoredEdit2Text = L\"${Edit2_text}\";
inline constexpr const wchar_t* StoredButton1Text = L\"${Button1_text}\";
")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
