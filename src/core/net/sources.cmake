set(BOULEVARD_SOURCES
  HttpClient.cpp
  NetworkSystem.cpp
)
