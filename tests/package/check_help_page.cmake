# cmake -DPAGE=<file> -P check_help_page.cmake
# Fails when the help page is not self-contained UTF-8 HTML, has an internal
# link without its target, or lacks one of the window's captions or messages.

cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED PAGE)
  message(FATAL_ERROR "usage: cmake -DPAGE=<file> -P check_help_page.cmake")
endif()
file(READ "${PAGE}" html)
set(errors)

string(REGEX MATCH "<meta charset=\"[Uu][Tt][Ff]-8\">" charset "${html}")
if(NOT charset)
  list(APPEND errors "no <meta charset=\"utf-8\">")
endif()

# Every fragment link needs an element with that id, and ids are unique.
string(REGEX MATCHALL " id=\"[^\"]*\"" id_attributes "${html}")
set(ids)
foreach(attribute IN LISTS id_attributes)
  string(REGEX REPLACE " id=\"([^\"]*)\"" "\\1" id "${attribute}")
  if(id IN_LIST ids)
    list(APPEND errors "id \"${id}\" occurs twice")
  endif()
  list(APPEND ids "${id}")
endforeach()
string(REGEX MATCHALL "href=\"[^\"]*\"" hrefs "${html}")
set(link_count 0)
foreach(href IN LISTS hrefs)
  string(REGEX REPLACE "href=\"([^\"]*)\"" "\\1" target "${href}")
  if(target MATCHES "^#(.+)$")
    math(EXPR link_count "${link_count} + 1")
    if(NOT CMAKE_MATCH_1 IN_LIST ids)
      list(APPEND errors "link to #${CMAKE_MATCH_1} has no target")
    endif()
  else()
    list(APPEND errors "link to \"${target}\" leaves the page")
  endif()
endforeach()
if(link_count EQUAL 0)
  list(APPEND errors "no internal links at all (no table of contents)")
endif()

# Nothing may be fetched from elsewhere: the page is opened from disk,
# often without a network.
foreach(pattern IN ITEMS " src=" "<link" "@import" "url\\(" "<script" "<iframe" "<object")
  if(html MATCHES "${pattern}")
    list(APPEND errors "external resource: ${pattern}")
  endif()
endforeach()

# The captions as the window shows them and the solver's two messages.
foreach(text IN ITEMS "閉じる(C)" "クリア" "解く" "解く前に戻す" "ファイルからの読み込み"
                      "ファイルへの書き出し" "クリップボードへの書き出し" "ヘルプ(H)"
                      "初期データが不正です" "解がありません")
  string(FIND "${html}" "${text}" position)
  if(position EQUAL -1)
    list(APPEND errors "does not mention \"${text}\"")
  endif()
endforeach()

if(errors)
  list(JOIN errors "\n  " report)
  message(FATAL_ERROR "${PAGE}:\n  ${report}")
endif()
message(STATUS "${PAGE}: ${link_count} internal links, all resolve")
