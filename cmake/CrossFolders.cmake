# The folders a cross-compiled build adds (the mips-be configuration): the
# libraries of layers 1 to 3 (the platform, the host-side libraries, the core)
# and the soft modem, with the test folders that link nothing above them,
# and the libraries above the core that the core's own test folders link
# (but for graphics and fonts, whose exact geometry needs the compiler's
# 128-bit integers, which a 32-bit target does not have). The rest needs
# libraries the target does not have (SDL, fontconfig, the kit's own, which
# run on the build host) or links layers above the core (the mail framework
# and the announcements too: they stand on the view system and the scenes).
# A trailing /* takes every folder below.
set(TAVEL_CROSS_FOLDERS
  src/Platform/Board src/Platform/Checksum src/Platform/Host
  src/Environments/Windows/ActorStacks
  src/Boot src/Boot/DeviceIndependent
  src/Runtime/System src/Runtime/Protection src/Runtime/Vault
  src/Hardware/Power src/Hardware/PowerManagement src/Hardware/Sound src/Hardware/SoundObjects src/Hardware/Basics
  src/Hardware/Servers
  src/monitor src/Input src/Workstation/BuiltInDebug
  src/Underpinnings/*
  src/Utilities src/Utilities/QualityAssurance src/Utilities/Diagnostics
  src/softmodem/*
  src/BuildingBlocks/Text src/BuildingBlocks/Text/TextComparison src/BuildingBlocks/Text/Transcoding
  src/BuildingBlocks/Time src/BuildingBlocks/Searching
  src/TestSite/TextTestObjects
  src/Communications/Streams
  src/Hardware/MemoryDevices
  tests/TestSupport tests/ClassWorldFixture tests/ObjectWorldFixture tests/SchedulerWorldFixture
  tests/SystemImageFixture tests/SystemImageFixture/Tests tests/ToolRecordFixture
  tests/Platform/Board tests/Platform/Host
  tests/Environments/Windows/ActorStacks
  tests/Hardware/Basics tests/Hardware/Power tests/Hardware/Servers
  tests/Runtime/Vault tests/Runtime/Protection
  tests/monitor
  tests/Underpinnings/DataStructures tests/Underpinnings/Debugging tests/Underpinnings/Numbers
  tests/Underpinnings/Kernel/Semaphore tests/Underpinnings/MemoryManager tests/Underpinnings/Packages
  tests/Underpinnings/Volumes
  tests/Runtime/System
  tests/Utilities tests/Utilities/QualityAssurance
  tests/softmodem/Allocation tests/softmodem/BackToBack tests/softmodem/ByteOrder
  tests/softmodem/LineHarness tests/softmodem/LossyPipe tests/softmodem/Support tests/softmodem/src/*)

# Whether `dir` (absolute) is one of TAVEL_CROSS_FOLDERS.
function(tavel_cross_folder_wanted out dir)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
  set(wanted OFF)
  foreach(folder ${TAVEL_CROSS_FOLDERS})
    if(folder MATCHES "^(.*)/\\*$")
      string(LENGTH "${CMAKE_MATCH_1}/" length)
      string(SUBSTRING "${rel}/" 0 ${length} start)
      if(start STREQUAL "${CMAKE_MATCH_1}/")
        set(wanted ON)
      endif()
    elseif(rel STREQUAL folder)
      set(wanted ON)
    endif()
  endforeach()
  set(${out} ${wanted} PARENT_SCOPE)
endfunction()

# Object definitions that a program of a folder left out above writes (the
# spelling dictionary's words): the host build's program writes them, as
# for the folders the cross build adds.
set_property(GLOBAL APPEND PROPERTY TAVEL_WRITTEN_OBJECT_DEFINITIONS WriteZotObjects ZotObjects)
