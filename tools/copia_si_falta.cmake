# Copies each delivered file into the program's folder unless it is already there.
foreach(nombre base0.mdb dxcc.txt master.txt dxcc-LICENCIA.txt)
  if(NOT EXISTS "${DESTINO}/${nombre}")
    file(COPY "${ORIGEN}/${nombre}" DESTINATION "${DESTINO}")
  endif()
endforeach()
