// The app identity files (Microsoft 365 credentials, Google service account key) and the signed
// assertion a Google token is asked with, checked by the fake token service's own verifier.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "cloud/CloudErrors.h"
#include "cloud/GoogleAssertion.h"
#include "cloud/M365Credentials.h"
#include "tools/fakecloud/FakeJwt.h"

namespace {

const std::string Data = std::string(QUORVANE_TEST_DATA) + "/cloud/";

std::string writeFile(const QTemporaryDir& dir, const std::string& text, mode_t mode) {
    const std::string path = dir.filePath("identity").toStdString();
    QFile file(QString::fromStdString(path));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(text.data(), static_cast<qint64>(text.size()));
    file.close();
    chmod(path.c_str(), mode);
    return path;
}

std::string readAll(const std::string& path) {
    QFile file(QString::fromStdString(path));
    file.open(QIODevice::ReadOnly);
    return file.readAll().toStdString();
}

// Either "tenant|client_id|client_secret" or the error with the file's path left out.
template <typename Read>
std::string outcome(const std::string& path, Read read) {
    try {
        return read(path);
    } catch (const CloudCredentialsError& error) {
        std::string message = error.what();
        if (auto at = message.find(path); at != std::string::npos) message.replace(at, path.size(), "F");
        return message;
    }
}

struct FileCase {
    const char* text;
    mode_t mode;
    const char* expected;
};

TEST(CloudCredentialsTest, M365CredentialsFile) {
    const FileCase cases[] = {
        {"# app\n\ntenant = t1\nclient_id = id1\r\n  client_secret = s=1 \n", 0600, "t1|id1|s=1"},
        {"tenant=t1\nclient_id=id1\nclient_secret=s1", 0400, "t1|id1|s1"},
        {"tenant = t1\nclient_id = id1\nclient_secret = s1\n", 0640,
         "the Microsoft 365 credentials file 'F' must be readable by its owner only (chmod 600 it); refused"},
        {"tenant = t1\nclient_secret = s1\n", 0600, "the Microsoft 365 credentials file 'F' has no client_id"},
        {"tenant = t1\nclient_id =\nclient_secret = s1\n", 0600, "the Microsoft 365 credentials file 'F' has no client_id"},
        {"tenant = t1\nsecret s1\n", 0600, "line 2 of the Microsoft 365 credentials file 'F' is not \"key = value\""},
        {"tenant = t1\nclient = x\n", 0600, "unknown key 'client' on line 2 of the Microsoft 365 credentials file 'F'"},
    };
    QTemporaryDir dir;
    for (const FileCase& row : cases) {
        SCOPED_TRACE(row.text);
        const std::string path = writeFile(dir, row.text, row.mode);
        EXPECT_EQ(outcome(path, [](const std::string& p) {
                      const M365Credentials c = readM365Credentials(p);
                      return c.tenant + "|" + c.clientId + "|" + c.clientSecret;
                  }),
                  row.expected);
    }
    EXPECT_EQ(outcome(dir.path().toStdString(), [](const std::string& p) { return readM365Credentials(p).tenant; }),
              "the Microsoft 365 credentials file 'F' is not a regular file");
    EXPECT_EQ(outcome(dir.filePath("none").toStdString(), [](const std::string& p) { return readM365Credentials(p).tenant; }),
              "cannot read the Microsoft 365 credentials file 'F': No such file or directory");
}

TEST(CloudCredentialsTest, GoogleServiceAccountFile) {
    const std::string key = readAll(Data + "google-service-account.json");
    QJsonObject withoutId = QJsonDocument::fromJson(QByteArray::fromStdString(key)).object();
    withoutId.remove("private_key_id");
    const FileCase cases[] = {
        {key.c_str(), 0600,
         "board-reader@quorvane-test.iam.gserviceaccount.com|0f1e2d3c4b5a69788796a5b4c3d2e1f0aabbccdd|https://oauth2.googleapis.com/token"},
        {key.c_str(), 0644, "the Google service account key file 'F' must be readable by its owner only (chmod 600 it); refused"},
        {"[1, 2]", 0600, "the Google service account key file 'F' is not a JSON object"},
    };
    QTemporaryDir dir;
    const auto read = [](const std::string& p) {
        const GoogleServiceAccount a = readGoogleServiceAccount(p);
        return a.clientEmail + "|" + a.privateKeyId + "|" + a.tokenUri;
    };
    for (const FileCase& row : cases) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(outcome(writeFile(dir, row.text, row.mode), read), row.expected);
    }
    EXPECT_EQ(outcome(writeFile(dir, QJsonDocument(withoutId).toJson().toStdString(), 0600), read),
              "the Google service account key file 'F' has no private_key_id");
}

TEST(CloudCredentialsTest, AssertionVerifiesWithThePublicKey) {
    QTemporaryDir dir;
    const GoogleServiceAccount account = readGoogleServiceAccount(writeFile(dir, readAll(Data + "google-service-account.json"), 0600));
    const RsaSigner signer(account.privateKeyPem);
    const FakeJwtVerifier verifier(Data + "test-key.pub.pem");
    const QByteArray jwt = googleAssertion(account, signer, "gail@example.org", 1741770000);

    const VerifiedJwt checked = verifier.verify(jwt, QString::fromStdString(account.privateKeyId));
    EXPECT_EQ(checked.failure, "");
    EXPECT_FALSE(jwt.contains('=') || jwt.contains('+') || jwt.contains('/'));
    EXPECT_EQ(QJsonDocument(checked.header).toJson(QJsonDocument::Compact),
              R"({"alg":"RS256","kid":"0f1e2d3c4b5a69788796a5b4c3d2e1f0aabbccdd","typ":"JWT"})");
    EXPECT_EQ(QJsonDocument(checked.claims).toJson(QJsonDocument::Compact),
              R"({"aud":"https://oauth2.googleapis.com/token","exp":1741773600,"iat":1741770000,)"
              R"("iss":"board-reader@quorvane-test.iam.gserviceaccount.com",)"
              R"("scope":"https://www.googleapis.com/auth/calendar.readonly","sub":"gail@example.org"})");

    QByteArray tampered = jwt;
    tampered[jwt.indexOf('.') + 5] = tampered[jwt.indexOf('.') + 5] == 'A' ? 'B' : 'A';
    EXPECT_EQ(verifier.verify(tampered, QString::fromStdString(account.privateKeyId)).failure, "bad signature");
    EXPECT_EQ(verifier.verify(jwt, "other-key").failure, "unknown kid");
}

TEST(CloudCredentialsTest, KeyThatCannotSignIsRefused) {
    EXPECT_THROW(RsaSigner("-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n"), CloudCredentialsError);
    EXPECT_THROW(RsaSigner(readAll(Data + "test-key.pub.pem")), CloudCredentialsError);
}

}  // namespace
