# Brands a program folder with the house branding (cmake -P):
#   -DBRANDING=folder of dbconfig.dat and its banners -DPROGRAM=program folder
#   -DAPP_NAME=the window caption
# The banners are copied as they are; dbconfig.dat is copied with its AppName
# line set to APP_NAME and its other lines as they are.
foreach(var BRANDING PROGRAM APP_NAME)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "HouseBranding.cmake needs -D${var}=...")
  endif()
endforeach()
file(GLOB banners ${BRANDING}/dbimg*.dat)
file(COPY ${banners} DESTINATION ${PROGRAM})
file(READ ${BRANDING}/dbconfig.dat config)
string(REGEX REPLACE "(^|\n)AppName=[^\r\n]*" "\\1AppName=${APP_NAME}" config "${config}")
file(WRITE ${PROGRAM}/dbconfig.dat "${config}")
