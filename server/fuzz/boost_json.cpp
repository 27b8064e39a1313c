// Boost.JSON's definitions, header-only: the fuzz build links no Boost library.
#include <boost/json/src.hpp>
