// The report bases put the current company's logo in the page header, once per report.
#include "forms/reports/U_Relatorio_Default.h"
#include "forms/reports/U_Relatorio_Default5.h"
#include "platform/dataset/MemoryDataSet.h"
#include "tests/globals/GlobalsFixture.h"

#include <QBuffer>
#include <QImage>

using namespace korva::forms;
using namespace korva::globals;

using namespace korva;

namespace {

class ReportLogo : public test::GlobalsFixture
{
protected:
    void SetUp() override
    {
        GlobalsFixture::SetUp();
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        addCompany(1, png);
        addCompany(2, QByteArray("não é imagem"));
        dados.AddFieldDef(QStringLiteral("NOME"), dataset::ftString, 20);
        dados.Open();
        dados.AppendRecord({QStringLiteral("uma linha")});
    }
    void addCompany(int code, const QVariant &logo)
    {
        exec(QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, RAMO_ATIVIDADE, LOGOTIPO) VALUES (:C, :N, :R, :L)"),
             db::Params{{QStringLiteral("C"), code}, {QStringLiteral("N"), QStringLiteral("Empresa %1").arg(code)},
                        {QStringLiteral("R"), QStringLiteral("FRIGORIFICO")}}
                 .set(QStringLiteral("L"), logo, db::ParamType::Blob));
    }
    // The size of the picture printed on the first page (invalid: none).
    static QSize logoOnFirstPage(TRelatorioBase &r)
    {
        for (const reports::DrawOp &op : r.QuickRep->PageAt(0).ops)
            if (op.kind == reports::DrawOp::Image)
                return op.image.size();
        return {};
    }

    template <class Base> void check()
    {
        DataModule_Library->SetEmpresa(1);
        Base report;
        report.QuickRep->SetDataSet(&dados);
        EXPECT_EQ(logoOnFirstPage(report), QSize(4, 3));
        EXPECT_EQ(report.QRImage1->Tag(), 1);
        // The logo is read once per report: printing again after a change of company keeps it.
        DataModule_Library->SetEmpresa(2);
        report.QuickRep->Prepare();
        EXPECT_EQ(logoOnFirstPage(report), QSize(4, 3));
        // A company whose logo cannot be read prints without one.
        Base other;
        other.QuickRep->SetDataSet(&dados);
        EXPECT_EQ(other.QuickRep->PageCount(), 1);
        EXPECT_FALSE(logoOnFirstPage(other).isValid());
        // A disabled picture is left alone.
        DataModule_Library->SetEmpresa(1);
        Base disabled;
        disabled.QuickRep->SetDataSet(&dados);
        disabled.QRImage1->SetEnabled(false);
        disabled.QuickRep->Prepare();
        EXPECT_EQ(disabled.QRImage1->Tag(), 0);
    }

    dataset::MemoryDataSet dados;
};

} // namespace

TEST_F(ReportLogo, LoadedOncePerReportAndNeverStopsIt)
{
    {
        SCOPED_TRACE("TF_Relatorio_Default");
        check<TF_Relatorio_Default>();
    }
    {
        SCOPED_TRACE("TF_Relatorio_Default5");
        check<TF_Relatorio_Default5>();
    }
}
