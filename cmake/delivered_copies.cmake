# Files the delivered tree holds in several places, kept once in the repository: each class of the
# class library needs its helper scripts and style sheet beside it. Each entry names a file of
# program/ and the folders of program/ that get a copy of it at staging and packaging.
set(WERTAN_DELIVERED_COPIES
  "zklib/baza/wspolne.php|zklib/galeria,zklib/kontakt,zklib/ksiegagosci,zklib/licznik,zklib/tabela"
  "zklib/baza/zkstyl.css|zklib/galeria,zklib/kontakt,zklib/ksiegagosci,zklib/licznik,zklib/tabela"
  "zklib/baza/baza.php|zklib/ksiegagosci,zklib/tabela")

# Calls `callback(source_rel dest_rel)` for every copy.
macro(wertan_for_each_delivered_copy callback)
  foreach(_wertan_entry IN LISTS WERTAN_DELIVERED_COPIES)
    string(REPLACE "|" ";" _wertan_parts "${_wertan_entry}")
    list(GET _wertan_parts 0 _wertan_source)
    list(GET _wertan_parts 1 _wertan_folders)
    string(REPLACE "," ";" _wertan_folders "${_wertan_folders}")
    get_filename_component(_wertan_name ${_wertan_source} NAME)
    foreach(_wertan_folder IN LISTS _wertan_folders)
      cmake_language(CALL ${callback} ${_wertan_source} ${_wertan_folder}/${_wertan_name})
    endforeach()
  endforeach()
endmacro()
