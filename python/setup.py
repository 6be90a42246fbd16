"""Builds the module chtconv from the formats library's own sources, the
ones cmake/formats-sources.cmake names, with pybind11's headers (Debian's
python3-pybind11, or pybind11-dev's /usr/include where the Python that
builds lacks the package)."""
import re
from pathlib import Path

from setuptools import Extension, setup

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent


def library_sources():
    listed = (ROOT / "cmake" / "formats-sources.cmake").read_text()
    block = listed.split("set(CHTCONV_FORMATS_SOURCES", 1)[1].split(")", 1)[0]
    return [str(Path("..") / name) for name in re.findall(r"src/formats/\w+\.cc", block)]


def pybind11_include():
    try:
        import pybind11
        return pybind11.get_include()
    except ImportError:
        return "/usr/include"


setup(
    ext_modules=[
        Extension(
            "chtconv",
            sources=["chtconv_module.cpp"] + library_sources(),
            include_dirs=[pybind11_include(), str(ROOT / "include"), str(ROOT / "src")],
            extra_compile_args=["-std=c++20", "-O2", "-fvisibility=hidden"],
            language="c++",
        )
    ],
)
