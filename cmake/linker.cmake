# Links with lld where the compiler can use it (scripts/deps.sh installs
# it): a link takes about half the processor time of the default linker's,
# and the build makes a few hundred of them. Without it the default linker
# links as before.
include(CheckLinkerFlag)
option(QVX_LLD "Link with lld when it is installed" ON)
if(QVX_LLD)
  check_linker_flag(CXX "-fuse-ld=lld" QVX_HAVE_LLD)
  if(QVX_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  else()
    message(STATUS "lld is not installed (scripts/deps.sh installs it): the default linker links")
  endif()
endif()
